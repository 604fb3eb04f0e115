/*
 * Shapes text into glyph runs for painting and caches the results by font, text, direction and
 * wrap width. TextShapes::of first tries a fast path for plain numbers: digits and joining
 * separators are assembled from per-character glyphs and per-pair kerning, each measured once by
 * shaping the character or pair alone through shapeText. That result lives in the single m_number
 * slot, so it holds only until the next number is shaped. Whatever the fast path cannot reproduce
 * exactly, such as a fallback font, a ligature or a shifted glyph, falls back to full QTextLayout
 * shaping, cached up to MaxShapes before the cache is emptied.
 */
#include "reports/text_shapes.h"

#include "data/digits.h"

#include <QTextLayout>
#include <algorithm>

namespace pension::reports {

namespace {

constexpr double UnboundedWidth = 1e6; // pixels; wider than any sheet

// Separators that join the digits on either side into one number.
bool isSeparator(QChar c)
{
    // 0x066B and 0x066C are the Arabic decimal and thousands separators.
    return c == u',' || c == u'.' || c == u'/' || c == QChar(0x066B) || c == QChar(0x066C);
}

// Digits, with single separators between them. A separator at either end, or any other
// character, may take the surrounding text's direction.
bool isPlainNumber(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // In "1,234" the comma at index 1 has digits on both sides and joins; in "1,,2" or ",5" a
        // separator lacks a digit neighbour, so the text is no plain number.
        const bool joins = isSeparator(text[i]) && i > 0 && i + 1 < text.size() &&
                           data::isDigit(text[i - 1]) && data::isDigit(text[i + 1]);
        if (!data::isDigit(text[i]) && !joins)
            return false;
    }
    // The loop lets an empty string through, so emptiness is rejected here.
    return !text.isEmpty();
}

} // namespace

ShapedText shapeText(const QString &text, const QFont &font, QPaintDevice &device,
                     Qt::LayoutDirection direction, double wrapWidth)
{
    QString laid = text;
    // Newlines become Unicode line separators so QTextLayout breaks lines at them.
    QTextLayout layout(laid.replace(QLatin1Char('\n'), QChar::LineSeparator), font, &device);
    // Left and absolute alignment keep every line starting at x 0 whatever the direction.
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setTextDirection(direction);
    option.setWrapMode(wrapWidth > 0 ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                     : QTextOption::NoWrap);
    layout.setTextOption(option);
    ShapedText shaped;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A wrap width of zero or less means no wrapping, yet each line still needs a width;
        // UnboundedWidth keeps the text on one line.
        line.setLineWidth(wrapWidth > 0 ? wrapWidth : UnboundedWidth);
        line.setPosition(QPointF(0, shaped.height));
        shaped.height += line.height();
    }
    layout.endLayout();
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        // Widths come from naturalTextWidth, so an unwrapped text is not reported as
        // UnboundedWidth wide.
        shaped.lines.push_back({line.glyphRuns(), line.naturalTextWidth()});
        shaped.width = std::max(shaped.width, line.naturalTextWidth());
    }
    return shaped;
}

const ShapedText &TextShapes::of(const QFont &font, const QString &text,
                                 Qt::LayoutDirection direction, double wrapWidth)
{
    // The number path serves unwrapped text or a number that fits; a wider number goes through the
    // layout so it can wrap.
    if (const ShapedText *shaped = number(font, text);
        shaped && (wrapWidth <= 0 || shaped->width <= wrapWidth))
        return *shaped;
    const Key key{fontIndex(font), text, direction, wrapWidth};
    const auto found = m_shapes.constFind(key);
    if (found != m_shapes.constEnd())
        return *found;
    // Values differ from report to report; a bound keeps a long stream small.
    if (m_shapes.size() >= MaxShapes)
        m_shapes.clear();
    return *m_shapes.insert(key, shapeText(text, font, m_device, direction, wrapWidth));
}

const ShapedText *TextShapes::number(const QFont &font, const QString &text)
{
    if (!isPlainNumber(text))
        return nullptr;
    NumberGlyphs &glyphs = m_fonts[fontIndex(font)].numbers;
    QList<quint32> indexes;
    QList<QPointF> positions;
    indexes.reserve(text.size());
    positions.reserve(text.size());
    // x is the pen position. With advances 10 and 10 and a kerning of -1, the second glyph is
    // placed at 9 and the width becomes 19.
    double x = 0;
    const Glyph *previous = nullptr;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const std::optional<Glyph> &glyph = this->glyph(glyphs, font, text[i].unicode());
        if (!glyph)
            return nullptr;
        if (previous) {
            const std::optional<double> kerning =
                this->kerning(glyphs, font, text[i - 1].unicode(), text[i].unicode());
            if (!kerning)
                return nullptr;
            x += *kerning;
        }
        indexes << glyph->index;
        positions << glyph->position + QPointF(x, 0);
        x += glyph->advance;
        previous = &*glyph;
    }
    QGlyphRun run;
    run.setRawFont(glyphs.rawFont);
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    m_number.lines.resize(1);
    m_number.lines[0] = {{run}, x};
    m_number.width = x;
    // isPlainNumber guarantees at least one character, so previous is set here; the height is the
    // last glyph's shaped height.
    m_number.height = previous->height;
    return &m_number;
}

size_t TextShapes::fontIndex(const QFont &font)
{
    // Fonts are matched by QFont equality, and an index stays valid because entries are only
    // appended.
    for (size_t i = 0; i < m_fonts.size(); ++i) {
        if (m_fonts[i].font == font)
            return i;
    }
    m_fonts.push_back({font, {}});
    return m_fonts.size() - 1;
}

const std::optional<TextShapes::Glyph> &TextShapes::glyph(NumberGlyphs &glyphs, const QFont &font,
                                                          char16_t c)
{
    const auto found = glyphs.characters.find(c);
    if (found != glyphs.characters.end())
        return found->second;
    // The outcome, glyph or nullopt, is stored, so a character that fails is never shaped again.
    const ShapedText alone = shapeText(QString(QChar(c)), font, m_device, Qt::LeftToRight, 0);
    std::optional<Glyph> glyph;
    if (alone.lines.size() == 1 && alone.lines[0].runs.size() == 1 &&
        alone.lines[0].runs[0].glyphIndexes().size() == 1) {
        const QGlyphRun &run = alone.lines[0].runs[0];
        // The first character shaped fixes the raw font for this font's numbers; later glyphs must
        // share it to fit in one QGlyphRun.
        if (!glyphs.rawFont.isValid())
            glyphs.rawFont = run.rawFont();
        // A character the font lacks comes from another: its numbers are left to the engine.
        if (run.rawFont() == glyphs.rawFont)
            glyph = Glyph{run.glyphIndexes().front(), run.positions().front(), alone.width,
                          alone.height};
    }
    return glyphs.characters.emplace(c, glyph).first->second;
}

std::optional<double> TextShapes::kerning(NumberGlyphs &glyphs, const QFont &font, char16_t first,
                                          char16_t second)
{
    // Both characters go into one key: 0x0031 and 0x0032 give 0x00310032.
    const quint32 pair = quint32(first) << 16 | second;
    const auto found = glyphs.kerning.find(pair);
    if (found != glyphs.kerning.end())
        return found->second;
    // Shaped together, the second glyph stands the first one's advance away, give or take the
    // kerning; anything else (one glyph for two, another glyph) is left to the text engine.
    const Glyph &left = *glyph(glyphs, font, first);
    const Glyph &right = *glyph(glyphs, font, second);
    const ShapedText together =
        shapeText(QString(QChar(first)) + QChar(second), font, m_device, Qt::LeftToRight, 0);
    std::vector<std::pair<QPointF, quint32>> placed; // left to right
    for (const ShapedText::Line &line : together.lines) {
        for (const QGlyphRun &run : line.runs) {
            for (qsizetype g = 0; g < run.glyphIndexes().size(); ++g)
                placed.emplace_back(run.positions()[g], run.glyphIndexes()[g]);
        }
    }
    // Sorting by x puts the glyphs in visual left-to-right order before they are compared with the
    // single-character shapes.
    std::sort(placed.begin(), placed.end(),
              [](const auto &a, const auto &b) { return a.first.x() < b.first.x(); });
    std::optional<double> kerning;
    if (placed.size() == 2 && placed[0].second == left.index && placed[1].second == right.index &&
        placed[0].first == left.position && placed[1].first.y() == right.position.y())
        kerning = placed[1].first.x() - right.position.x() - left.advance;
    glyphs.kerning.emplace(pair, kerning);
    return kerning;
}

} // namespace pension::reports
