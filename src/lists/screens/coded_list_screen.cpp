/*
 * Lays out a coded list on the shared record screen from a CodedListLayout. It routes the screen's
 * append, edit and store commands to a CodedList that the subclass's makeList builds over the
 * screen's rows. The list is made on first use and dropped on every non-spontaneous showing. It
 * holds the old code and name remembered by beginEdit, so it must not outlive the rows it was
 * built on.
 */
#include "lists/screens/coded_list_screen.h"

#include "data/error.h"
#include "reports/screens/report_preview.h"

#include <QShowEvent>

namespace pension::lists {

CodedListScreen::CodedListScreen(app::Session &session, const CodedListLayout &layout,
                                 QWidget *parent)
    : data::RecordScreen(session, parent), m_codeColumn(layout.codeColumn)
{
    const QString codeCaption = QStringLiteral("كد");
    setWindowTitle(layout.title);
    setPlainTable(layout.table);
    setHoldsNoPeople();
    setGridColumns({{layout.codeColumn, codeCaption}, {layout.nameColumn, layout.nameCaption}});
    addField({layout.codeColumn, codeCaption, data::FieldKind::Number});
    addField({layout.nameColumn, layout.nameCaption, data::FieldKind::Text, nullptr, {}, true});
    addFilterTerm({layout.codePrefix, codeCaption, data::FilterKind::EqualsText});
    addFilterTerm({layout.namePrefix, layout.nameCaption, data::FilterKind::Contains});
    // Rows open in code order, so the last row holds the highest code and proposedCode adds one to
    // it: codes 1, 2 and 5 give 6.
    setDefaultSort(layout.codeColumn);
    addSortCommand(QStringLiteral("&مرتب سازي براساس - كد  "), layout.codeColumn);
    addSortCommand(layout.nameSortCaption, layout.nameColumn);
    setReport([this] { print(); });
}

void CodedListScreen::showEvent(QShowEvent *event)
{
    // Showing the screen opens its rows afresh; the list follows them.
    if (!event->spontaneous())
        m_list.reset();
    data::RecordScreen::showEvent(event);
}

CodedList &CodedListScreen::list()
{
    // The list is built here and not in the constructor, because a base constructor cannot reach
    // the subclass's override of makeList.
    if (!m_list)
        m_list = makeList(records());
    return *m_list;
}

void CodedListScreen::appendRow()
{
    list().beginNew();
}

void CodedListScreen::editCurrentRow()
{
    list().beginEdit();
}

void CodedListScreen::storeRow()
{
    try {
        list().store();
    } catch (const Error &) {
        // On a refusal the code box takes focus, and the rethrow lets the caller still see and
        // report the Error.
        box(m_codeColumn)->setFocus();
        throw;
    }
}

void CodedListScreen::print()
{
    const auto heading =
        reports::OrganisationHeading::read(session().database(), session().workingYear());
    reports::ReportPreview::show(report(heading), this);
}

} // namespace pension::lists
