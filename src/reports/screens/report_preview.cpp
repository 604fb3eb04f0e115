/*
 * Runs a report through QPrintPreviewDialog, painting its pages with ReportRenderer on every
 * paintRequested, and adds a PDF save command to the dialog's toolbar. The constructor sets the
 * printer's page layout and document name from the report before any painting, remembers the
 * window geometry, and puts a note above the pages while the organisation is unnamed. Errors from
 * painting or saving are shown as warnings under the dialog's title and do not leave the slot.
 */
#include "reports/screens/report_preview.h"

#include "data/error.h"
#include "data/screens/key_help_panel.h"
#include "data/screens/window_geometry.h"
#include "reports/organisation_heading.h"
#include "reports/report_renderer.h"

#include <QAction>
#include <QBoxLayout>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPrinter>
#include <QToolBar>

namespace pension::reports {

ReportPreview::ReportPreview(ReportDocument document, QWidget *parent)
    : QPrintPreviewDialog(parent), m_document(std::move(document))
{
    setWindowTitle(m_document.title);
    setLayoutDirection(Qt::RightToLeft);
    // Set before paintRequested can fire, so the first preview already uses the report's page size
    // and margins.
    printer()->setPageLayout(m_document.page.pageLayout());
    printer()->setDocName(m_document.title);
    connect(this, &QPrintPreviewDialog::paintRequested, this, &ReportPreview::paint);
    data::rememberGeometry(*this, QSize(1000, 700));
    // The dialog's own toolbar is found by type; if there is none, the save command is not added
    // and the key help lists only Esc.
    QToolBar *toolBar = findChild<QToolBar *>();
    if (toolBar) {
        toolBar->addSeparator();
        QAction *save = toolBar->addAction(QStringLiteral("ذخیره PDF"));
        connect(save, &QAction::triggered, this, &ReportPreview::saveAsPdf);
    }
    if (m_document.organisationUnnamed)
        sayWhereTheNameIsSet();
    // The toolbar's commands as Qt names them, and Esc, which closes the preview.
    data::installKeyHelp(*this, [toolBar] {
        QList<data::KeyHelpLine> lines =
            toolBar ? data::keyHelpLines(toolBar->actions()) : QList<data::KeyHelpLine>();
        lines.append({QStringLiteral("Esc"), QStringLiteral("بستن")});
        return lines;
    });
}

void ReportPreview::sayWhereTheNameIsSet()
{
    auto *note = new QLabel(unnamedOrganisationNote(), this);
    note->setObjectName(QStringLiteral("organisationNote"));
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("background: #FFF3C0; padding: 6px"));
    // The note goes at the top of the dialog's box layout; with a layout of another kind it is
    // created but inserted into no layout.
    if (auto *layout = qobject_cast<QBoxLayout *>(this->layout()))
        layout->insertWidget(0, note);
}

void ReportPreview::show(const ReportDocument &document, QWidget *parent)
{
    ReportPreview preview(document, parent);
    preview.exec();
}

void ReportPreview::paint(QPrinter *printer)
{
    try {
        // A new renderer for each request, whether the printer is the preview's or a real one, so
        // every repaint starts from the document.
        ReportRenderer(m_document).render(*printer);
    } catch (const Error &error) {
        QMessageBox::warning(this, windowTitle(), error.message());
    }
}

void ReportPreview::saveAsPdf()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("ذخیره PDF"),
                                                      m_document.title + QStringLiteral(".pdf"),
                                                      QStringLiteral("PDF (*.pdf)"));
    // An empty path means the file dialog was cancelled.
    if (path.isEmpty())
        return;
    try {
        ReportRenderer(m_document).writePdf(path);
    } catch (const Error &error) {
        QMessageBox::warning(this, windowTitle(), error.message());
    }
}

} // namespace pension::reports
