/*
 * Draws the application icon with QPainter on a 100-unit square and scales it to the requested
 * pixel size, so one drawing serves every size. writeApplicationIcons renders each listed size and
 * writes it in an icon theme's folder layout, creating each size's folder first.
 */
#include "shell/application_icon.h"

#include "data/error.h"
#include "shell/picture_file.h"

#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace pension::app {

namespace {

// The pixel sizes written, each into its own <n>x<n>/apps folder.
constexpr int iconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// Drawn on a 100-unit square so every size keeps the same proportions.
void paintIcon(QPainter &painter)
{
    QLinearGradient background(0, 0, 0, 100);
    background.setColorAt(0, QColor(0x1f, 0x7a, 0x8c));
    background.setColorAt(1, QColor(0x0d, 0x3b, 0x4f));
    painter.setPen(Qt::NoPen);
    painter.setBrush(background);
    painter.drawRoundedRect(QRectF(4, 4, 92, 92), 18, 18);

    // A pay slip: a sheet with lines of amounts.
    painter.setBrush(QColor(0xf7, 0xf4, 0xea));
    painter.drawRoundedRect(QRectF(22, 16, 50, 66), 5, 5);
    painter.setBrush(QColor(0x0d, 0x3b, 0x4f, 150));
    for (int line = 0; line < 5; ++line)
        painter.drawRect(QRectF(30, 27 + line * 10, line % 2 ? 26 : 34, 4));

    // A coin over the slip's corner.
    painter.setBrush(QColor(0xe8, 0xb3, 0x2e));
    painter.setPen(QPen(QColor(0x9c, 0x6b, 0x0b), 3));
    painter.drawEllipse(QPointF(68, 70), 17, 17);
    painter.setPen(QPen(QColor(0x9c, 0x6b, 0x0b), 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(68, 62), QPointF(68, 78));
}

} // namespace

QImage applicationIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // Filled transparent first, since the rounded corners leave the outside unpainted and a new
    // QImage's pixels are not initialised.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Scaling by size/100 maps the 100-unit drawing onto the image; at 32 pixels one unit is 0.32
    // pixels.
    painter.scale(size / 100.0, size / 100.0);
    paintIcon(painter);
    return image;
}

void writeApplicationIcons(const QString &folder)
{
    for (const int size : iconSizes) {
        const QString sizeFolder = folder + QStringLiteral("/%1x%1/apps").arg(size);
        const QString path = sizeFolder + QStringLiteral("/pension-office.png");
        // mkpath also succeeds when the folder already exists, so writing over an earlier set of
        // icons does not throw here.
        if (!QDir().mkpath(sizeFolder))
            throw Error(QStringLiteral("پوشه «") + sizeFolder + QStringLiteral("» ساخته نشد"));
        writePicture(applicationIcon(size), path, "PNG");
    }
}

} // namespace pension::app
