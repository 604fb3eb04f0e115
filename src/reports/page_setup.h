#pragma once

#include <QMarginsF>
#include <QPageLayout>
#include <QSizeF>

namespace pension::reports {

// A report's sheet: its size and margins in millimetres. Sizes are kept as the sheet is read
// (width across, height down); the page layout handed to a device names the orientation, so a
// printer feeds a landscape sheet the way it expects.
class PageSetup {
public:
    static PageSetup a4Portrait();
    static PageSetup a4Landscape();
    static PageSetup letterPortrait();
    static PageSetup letterLandscape();
    // Any sheet, e.g. 437 x 210 mm; wider than high means landscape.
    static PageSetup custom(double widthMm, double heightMm);

    PageSetup withMargins(double allSidesMm) const;
    PageSetup withMargins(const QMarginsF &marginsMm) const;

    QSizeF sizeMm() const { return m_sizeMm; }
    const QMarginsF &marginsMm() const { return m_marginsMm; }
    bool isLandscape() const { return m_sizeMm.width() > m_sizeMm.height(); }
    QPageLayout pageLayout() const;

private:
    PageSetup(QSizeF sizeMm, QMarginsF marginsMm) : m_sizeMm(sizeMm), m_marginsMm(marginsMm) {}
    QSizeF m_sizeMm;
    QMarginsF m_marginsMm;
};

} // namespace pension::reports
