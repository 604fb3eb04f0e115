#pragma once

#include <QPixmap>
#include <QWidget>

namespace pension::app {

// The main menu's picture area: the user's background, stretched to the area or centred.
class BackgroundView : public QWidget {
    Q_OBJECT
public:
    explicit BackgroundView(QWidget *parent = nullptr);

    void setPicture(const QPixmap &picture);
    const QPixmap &picture() const { return m_picture; }
    void setStretched(bool stretched);
    bool isStretched() const { return m_stretched; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
    bool m_stretched = true; // each start of the program begins stretched
};

} // namespace pension::app
