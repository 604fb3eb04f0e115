#pragma once

#include "data/database.h"
#include "documents/deductions_statement.h"
#include "documents/document_list.h"
#include "documents/expense_document.h"
#include "reports/organisation_heading.h"
#include "reports/report_document.h"

#include <QList>
#include <QString>

namespace pension::documents {

// The names printed above the officials' titles: the officials record of the working year, the
// row its screen edits (the last).
struct Officials {
    QString director;     // modirkol1, above "مدیرکل"
    QString accountant;   // zihsab1, above "ذیحساب اداره کل"
    QString retireesHead; // masol1, above "مسئول امور بازنشستگان"

    static Officials read(data::Database &database, const QString &year);
};

// Everything a report of this subsystem prints besides its rows. The reports are built in
// memory from what they are given: printing writes nothing.
struct DocumentHeading {
    reports::OrganisationHeading organisation;
    Officials officials;

    static DocumentHeading read(data::Database &database, const QString &year);
};

struct DeductionRow {
    QString account; // shomare_hesab
    QString title;   // onvan
    QVariant amount; // mablagh
};

// The month's deduction rows in the order they were written.
QList<DeductionRow> readDeductionRows(data::Database &database, const DeductionsMonth &month);

reports::ReportDocument deductionsReport(const DocumentHeading &heading,
                                         const DeductionsMonth &month,
                                         const QList<DeductionRow> &rows);

// The total in words as both printouts show it, followed by "  ريال ".
QString amountInWordsLine(qint64 total);

// Both refuse a document whose total is negative: it has no words to print.
reports::ReportDocument expenseDocumentReport(const DocumentHeading &heading,
                                              const DocumentContent &document);
// `description` is the line the order is drawn for.
reports::ReportDocument paymentOrderReport(const DocumentHeading &heading,
                                           const DocumentContent &document,
                                           const QString &description);

reports::ReportDocument documentListReport(const DocumentHeading &heading,
                                           const QList<DocumentEntry> &entries);

} // namespace pension::documents
