/*
 * Paints a flat backdrop, then the picture either scaled to the whole widget or at its own size
 * centred. Each setter stores its value and schedules a repaint.
 */
#include "shell/screens/background_view.h"

#include <QPainter>

namespace pension::app {

BackgroundView::BackgroundView(QWidget *parent) : QWidget(parent) {}

void BackgroundView::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    update();
}

void BackgroundView::setStretched(bool stretched)
{
    m_stretched = stretched;
    update();
}

void BackgroundView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0xDD, 0xE6, 0xF2));
    if (m_picture.isNull())
        return;
    if (m_stretched) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(rect(), m_picture);
    } else {
        // At its natural size the picture is centred, so one larger than the widget is clipped
        // evenly on opposite sides.
        QRect area = m_picture.rect();
        area.moveCenter(rect().center());
        painter.drawPixmap(area, m_picture);
    }
}

} // namespace pension::app
