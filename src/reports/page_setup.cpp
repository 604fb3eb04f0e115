/*
 * Makes report sheets from fixed A4 and Letter sizes or from any size in millimetres, each
 * starting with 10 mm margins. Sizes and margins are checked as they are set. A sheet is then
 * turned into the QPageLayout that a paint device takes.
 */
#include "reports/page_setup.h"

#include "data/error.h"

#include <QPageSize>

namespace pension::reports {

namespace {

constexpr double DefaultMarginMm = 10;
const QSizeF A4Mm(210, 297);
const QSizeF LetterMm(215.9, 279.4);

// A landscape preset is the portrait size with its width and height swapped, e.g. A4 becomes 297 x
// 210 mm.
QSizeF across(QSizeF portrait)
{
    return portrait.transposed();
}

} // namespace

PageSetup PageSetup::a4Portrait()
{
    return custom(A4Mm.width(), A4Mm.height());
}
PageSetup PageSetup::a4Landscape()
{
    return custom(across(A4Mm).width(), across(A4Mm).height());
}
PageSetup PageSetup::letterPortrait()
{
    return custom(LetterMm.width(), LetterMm.height());
}
PageSetup PageSetup::letterLandscape()
{
    return custom(across(LetterMm).width(), across(LetterMm).height());
}

PageSetup PageSetup::custom(double widthMm, double heightMm)
{
    if (widthMm <= 0 || heightMm <= 0)
        throw Error(QStringLiteral("اندازه صفحه گزارش نامعتبر است"));
    const QMarginsF margins(DefaultMarginMm, DefaultMarginMm, DefaultMarginMm, DefaultMarginMm);
    return PageSetup(QSizeF(widthMm, heightMm), margins);
}

PageSetup PageSetup::withMargins(double allSidesMm) const
{
    return withMargins(QMarginsF(allSidesMm, allSidesMm, allSidesMm, allSidesMm));
}

PageSetup PageSetup::withMargins(const QMarginsF &marginsMm) const
{
    const double across = marginsMm.left() + marginsMm.right();
    const double down = marginsMm.top() + marginsMm.bottom();
    // The margins must leave a printable area: on A4's 210 mm width, left and right adding up to
    // 210 mm or more throw.
    if (across >= m_sizeMm.width() || down >= m_sizeMm.height())
        throw Error(QStringLiteral(
            "حاشیه‌های گزارش از اندازه صفحه بزرگ‌تر است"));
    return PageSetup(m_sizeMm, marginsMm);
}

QPageLayout PageSetup::pageLayout() const
{
    // QPageSize names the sheet upright; the orientation turns it.
    const QSizeF upright = isLandscape() ? m_sizeMm.transposed() : m_sizeMm;
    // ExactMatch keeps the size as given rather than snapping it to a near standard size; the
    // upright size together with the Landscape orientation gives back the 297 x 210 mm area of a
    // landscape A4.
    const QPageSize size(upright, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    return QPageLayout(size, isLandscape() ? QPageLayout::Landscape : QPageLayout::Portrait,
                       m_marginsMm, QPageLayout::Millimeter);
}

} // namespace pension::reports
