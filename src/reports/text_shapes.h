#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QString>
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

    // Whether a number surely fits `width`, told without shaping it: its characters' own widths,
    // with room to spare for kerning between them, add up to no more. Numbers are most of a
    // list's cells, and fit their columns by far. False for any other text.
    bool surelyFits(const QFont &font, const QString &text, double width);

private:
    struct Key {
        QFont font;
        QString text;
        Qt::LayoutDirection direction;
        double wrapWidth;
        bool operator==(const Key &) const = default;
        friend size_t qHash(const Key &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.font, key.text, key.direction, key.wrapWidth);
        }
    };
    static constexpr qsizetype MaxShapes = 20000;
    QPaintDevice &m_device;
    QHash<Key, ShapedText> m_shapes;
    QHash<QFont, QHash<char16_t, double>> m_characterWidths;
};

} // namespace pension::reports
