#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QRawFont>
#include <QString>
#include <deque>
#include <optional>
#include <unordered_map>
#include <vector>

class QPaintDevice;

namespace pension::reports {

// A text shaped for one device: the glyphs of each line, laid from the line's left end.
struct ShapedText {
    struct Line {
        QList<QGlyphRun> runs; // positions relative to the text's top left
        double width = 0;
    };
    std::vector<Line> lines;
    double width = 0; // of the widest line
    double height = 0;
};

// Shapes through the text engine. `wrapWidth` 0: lines break only at "\n".
ShapedText shapeText(const QString &text, const QFont &font, QPaintDevice &device,
                     Qt::LayoutDirection direction, double wrapWidth);

// Texts shaped once per font, direction and wrapping width: shaping Persian text is the costly
// part of printing, and a stream of reports (a month's pay slips) repeats its labels and headings
// on every page. The same shapes are measured and painted. One device's, and one thread's.
class TextShapes {
public:
    explicit TextShapes(QPaintDevice &device) : m_device(device) {}

    // Valid until the next call.
    const ShapedText &of(const QFont &font, const QString &text, Qt::LayoutDirection direction,
                         double wrapWidth);

    // A number, put together from its characters' glyphs and the kerning between each two:
    // digits take no other shape from their neighbours, and a number runs left to right in
    // either direction. Numbers are most of a list's cells, each different, and shaping them was
    // most of its printing. Nothing for a text that is not a number, or whose characters the
    // font shapes otherwise. Valid until the next call.
    const ShapedText *number(const QFont &font, const QString &text);

private:
    // A font is known by its place among the fonts seen: it hashes far faster than the font.
    struct Key {
        size_t font;
        QString text;
        Qt::LayoutDirection direction;
        double wrapWidth;
        bool operator==(const Key &) const = default;
        friend size_t qHash(const Key &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.font, key.text, key.direction, key.wrapWidth);
        }
    };
    struct Glyph {
        quint32 index;
        QPointF position;
        double advance;
        double height; // of its line
    };
    // Of one font; a character or pair that does not shape as one glyph of it, or two, is null.
    // Node-based maps: a glyph stays where it is while others are added.
    struct NumberGlyphs {
        QRawFont rawFont; // of every glyph
        std::unordered_map<char16_t, std::optional<Glyph>> characters;
        std::unordered_map<quint32, std::optional<double>> kerning; // by the pair's characters
    };
    struct FontShapes {
        QFont font;
        NumberGlyphs numbers;
    };
    size_t fontIndex(const QFont &font);
    const std::optional<Glyph> &glyph(NumberGlyphs &glyphs, const QFont &font, char16_t c);
    std::optional<double> kerning(NumberGlyphs &glyphs, const QFont &font, char16_t first,
                                  char16_t second);

    static constexpr qsizetype MaxShapes = 20000;
    QPaintDevice &m_device;
    QHash<Key, ShapedText> m_shapes;
    std::deque<FontShapes> m_fonts; // a handful; they stay in place as others are added
    ShapedText m_number; // the last number put together
};

} // namespace pension::reports
