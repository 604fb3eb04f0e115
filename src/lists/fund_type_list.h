#pragma once

#include "lists/coded_list.h"

namespace pension::lists {

// The fund types (`list_vam`): a renamed or recoded type is carried into the loans (`vam_kasr`)
// that carry its old code or title. Share plans keep theirs.
class FundTypeList : public CodedList {
public:
    explicit FundTypeList(data::Database &database);
    // Over a screen's open rows of `list_vam`, in the screen's order.
    FundTypeList(data::Database &database, data::RecordSet &rows);

    // "انواع صندوق": code and title, in the rows' current order and filter
    // (the list's own rows, or a screen's).
    static reports::ReportDocument report(const reports::OrganisationHeading &heading,
                                          const data::RecordSet &rows);

protected:
    void renameCascade(const QVariant &oldCode, const QVariant &newCode, const QVariant &oldName,
                       const QVariant &newName) override;

private:
    static Definition definition();
};

} // namespace pension::lists
