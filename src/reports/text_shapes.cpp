#include "reports/text_shapes.h"

#include <QTextLayout>

namespace pension::reports {

namespace {

constexpr double UnboundedWidth = 1e6; // pixels; wider than any sheet

bool isDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= 0x0660 && u <= 0x0669) || (u >= 0x06F0 && u <= 0x06F9);
}

// Separators that join the digits on either side into one number.
bool isSeparator(QChar c)
{
    return c == u',' || c == u'.' || c == u'/' || c == QChar(0x066B) || c == QChar(0x066C);
}

// Digits, with single separators between them: their shapes hardly change with their
// neighbours. (A separator at either end, or any other character, may also take the
// surrounding text's direction.)
bool isPlainNumber(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool joins = isSeparator(text[i]) && i > 0 && i + 1 < text.size() &&
                           isDigit(text[i - 1]) && isDigit(text[i + 1]);
        if (!isDigit(text[i]) && !joins)
            return false;
    }
    return !text.isEmpty();
}

} // namespace

ShapedText shapeText(const QString &text, const QFont &font, QPaintDevice &device,
                     Qt::LayoutDirection direction, double wrapWidth)
{
    QString laid = text;
    QTextLayout layout(laid.replace(QLatin1Char('\n'), QChar::LineSeparator), font, &device);
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setTextDirection(direction);
    option.setWrapMode(wrapWidth > 0 ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                     : QTextOption::NoWrap);
    layout.setTextOption(option);
    ShapedText shaped;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(wrapWidth > 0 ? wrapWidth : UnboundedWidth);
        line.setPosition(QPointF(0, shaped.height));
        shaped.height += line.height();
    }
    layout.endLayout();
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        shaped.lines.push_back({line.glyphRuns(), line.naturalTextWidth()});
        shaped.width = std::max(shaped.width, line.naturalTextWidth());
    }
    return shaped;
}

const ShapedText &TextShapes::of(const QFont &font, const QString &text,
                                 Qt::LayoutDirection direction, double wrapWidth)
{
    const Key key{font, text, direction, wrapWidth};
    const auto found = m_shapes.constFind(key);
    if (found != m_shapes.constEnd())
        return *found;
    // Values differ from report to report; a bound keeps a long stream small.
    if (m_shapes.size() >= MaxShapes)
        m_shapes.clear();
    return *m_shapes.insert(key, shapeText(text, font, m_device, direction, wrapWidth));
}

bool TextShapes::surelyFits(const QFont &font, const QString &text, double width)
{
    // Kerning moves a digit by a tenth of its width at most; a quarter leaves room to spare.
    constexpr double KerningAllowance = 1.25;
    if (!isPlainNumber(text))
        return false;
    QHash<char16_t, double> &widths = m_characterWidths[font];
    double total = 0;
    for (const QChar c : text) {
        auto found = widths.constFind(c.unicode());
        if (found == widths.constEnd())
            found = widths.insert(c.unicode(),
                                  shapeText(QString(c), font, m_device, Qt::LeftToRight, 0).width);
        total += *found;
    }
    return total * KerningAllowance <= width;
}

} // namespace pension::reports
