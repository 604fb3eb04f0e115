/*
 * Generates 36 numbered background pictures in code and maps between their paths on this
 * workstation and the short text stored for a chosen picture. galleryPicture derives the colours,
 * gradient direction and pattern from the number alone, so a number always draws the same picture,
 * and writeBackgroundGallery writes any missing pictures into a folder.
 * BackgroundFolder::storedName turns a path under the local prefix into the written prefix plus
 * the file name, and path turns that text back, so each workstation resolves the same stored text
 * to its own folder.
 */
#include "shell/background_gallery.h"

#include "data/error.h"
#include "shell/picture_file.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>

namespace pension::app {

namespace {

constexpr int pictureWidth = 1280;
constexpr int pictureHeight = 800;

// Each picture is a two-colour gradient in one of four directions, with a soft pattern of
// circles or stripes, so that neighbouring numbers look clearly different.
QImage galleryPicture(int number)
{
    // The hue steps by 47 degrees per number, which keeps neighbours apart; number 2 starts at hue
    // 94 and ends at hue 234.
    const QColor from = QColor::fromHsv((number * 47) % 360, 90, 235);
    const QColor to = QColor::fromHsv((number * 47 + 140) % 360, 160, 120);
    QImage image(pictureWidth, pictureHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // number % 4 picks the direction: 0 is horizontal, 1 vertical, 2 diagonal and 3 radial from
    // the centre.
    const int direction = number % 4;
    if (direction == 3) {
        QRadialGradient gradient(pictureWidth / 2.0, pictureHeight / 2.0, pictureWidth * 0.7);
        gradient.setColorAt(0, from);
        gradient.setColorAt(1, to);
        painter.fillRect(image.rect(), gradient);
    } else {
        const QPointF end = direction == 0   ? QPointF(pictureWidth, 0)
                            : direction == 1 ? QPointF(0, pictureHeight)
                                             : QPointF(pictureWidth, pictureHeight);
        QLinearGradient gradient(QPointF(0, 0), end);
        gradient.setColorAt(0, from);
        gradient.setColorAt(1, to);
        painter.fillRect(image.rect(), gradient);
    }

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 28));
    // Even numbers (directions 0 and 2) get nine circles, and odd numbers (directions 1 and 3) get
    // stripes.
    if (number % 2 == 0) {
        for (int i = 0; i < 9; ++i) {
            // Radii range from 60 to 219 pixels.
            const int radius = 60 + (number * 13 + i * 37) % 160;
            painter.drawEllipse(QPoint((number * 97 + i * 211) % pictureWidth,
                                       (number * 53 + i * 131) % pictureHeight),
                                radius, radius);
        }
    } else {
        // Stripe width grows with the number: 43 pixels for number 1, 145 for number 35. Starting
        // at -pictureHeight also draws the slanted bands whose lower ends lie left of the picture.
        const int step = 40 + number * 3;
        for (int x = -pictureHeight; x < pictureWidth; x += 2 * step)
            painter.drawPolygon(
                QPolygon({QPoint(x, pictureHeight), QPoint(x + step, pictureHeight),
                          QPoint(x + step + pictureHeight, 0), QPoint(x + pictureHeight, 0)}));
    }
    return image;
}

} // namespace

int nextGalleryPicture(int counter)
{
    // From 0 the first step gives 1. The counter stays at 36 at the top, and
    // previousGalleryPicture stays at 1, so neither wraps around.
    return std::min(counter + 1, galleryPictureCount);
}

int previousGalleryPicture(int counter)
{
    return std::max(counter - 1, 1);
}

QString galleryPicturePath(const QString &prefix, int number)
{
    return prefix + QString::number(number) + QStringLiteral(".jpg");
}

QString BackgroundFolder::storedName(const QString &path) const
{
    // A path outside the local prefix is kept whole, as is one in a subfolder of it, since only
    // direct file names are shortened.
    if (!path.startsWith(prefix))
        return path;
    const QString name = path.mid(prefix.size());
    // For example, with prefix "/srv/pics/" and written "pics/", the path "/srv/pics/7.jpg" is
    // stored as "pics/7.jpg". With an empty written prefix only "7.jpg" is stored.
    return name.contains(u'/') ? path : written + name;
}

QString BackgroundFolder::path(const QString &stored) const
{
    if (stored.isEmpty())
        return {};
    // With a written prefix, only text that starts with it is mapped back; any other text is a
    // full path that storedName kept whole.
    if (!written.isEmpty())
        return stored.startsWith(written) ? prefix + stored.mid(written.size()) : stored;
    // Without a written prefix, a relative name was stored from the gallery and goes under the
    // prefix, while an absolute one is used as it is.
    return QFileInfo(stored).isRelative() ? prefix + stored : stored;
}

void writeBackgroundGallery(const QString &folder)
{
    if (!QDir().mkpath(folder))
        throw Error(QStringLiteral("پوشه تصاوير پس زمينه «") + folder +
                    QStringLiteral("» ساخته نشد"));
    const QString prefix = QDir(folder).absolutePath() + u'/';
    for (int number = 1; number <= galleryPictureCount; ++number) {
        const QString path = galleryPicturePath(prefix, number);
        // Existing files are left alone, so a second run only fills the gaps.
        if (QFileInfo::exists(path))
            continue;
        writePicture(galleryPicture(number), path, "JPG", 85);
    }
}

} // namespace pension::app
