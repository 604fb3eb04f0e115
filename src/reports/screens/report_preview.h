#pragma once

#include "reports/report_document.h"

#include <QPrintPreviewDialog>

namespace pension::reports {

// The on-screen preview of a report: the same renderer paints the preview pages, the printer
// and, through the added "ذخیره PDF" command, a PDF file.
class ReportPreview : public QPrintPreviewDialog {
    Q_OBJECT
public:
    ReportPreview(ReportDocument document, QWidget *parent = nullptr);

    // Shows the preview modally.
    static void show(const ReportDocument &document, QWidget *parent = nullptr);

private:
    // Over the pages, while the organisation record names no organisation: where to set it.
    void sayWhereTheNameIsSet();
    void paint(QPrinter *printer);
    void saveAsPdf();

    ReportDocument m_document;
};

} // namespace pension::reports
