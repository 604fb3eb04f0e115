#pragma once

#include <QDialog>
#include <QList>

class QCheckBox;
class QToolButton;

namespace pension::app {

class MainMenu;
class WaitDialog;

// "تصوير پس زمينه": the numbered gallery, any picture file, and the stretch switch of the main
// menu's background. A choice is shown at once and stored as the signed-in user's picture.
class BackgroundChooser : public QDialog {
    Q_OBJECT
public:
    explicit BackgroundChooser(MainMenu &menu);

    // The thumbnail button of picture `number`; none for picture 21.
    QToolButton *galleryButton(int number) const;
    QCheckBox *stretchBox() const { return m_stretch; }
    void chooseGalleryPicture(int number);
    void choosePictureFile();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showThumbnails();
    void setStretched(bool stretched);

    MainMenu &m_menu;
    QList<std::pair<int, QToolButton *>> m_buttons;
    QCheckBox *m_stretch;
    WaitDialog *m_wait;
};

} // namespace pension::app
