/*
 * Shows the gallery as a fixed grid of thumbnail buttons and hands every choice to MainMenu, which
 * loads, shows and stores it. Each time the window is shown, the thumbnails are read again from
 * the menu's current background prefix and the stretch box is synced with the menu. m_buttons
 * pairs each picture number with its button, so lookups and refreshes need no walk over the grid.
 */
#include "shell/screens/background_chooser.h"

#include "data/digits.h"
#include "data/screens/key_help_panel.h"
#include "data/screens/wait_dialog.h"
#include "data/screens/window_geometry.h"
#include "shell/background_gallery.h"
#include "shell/screens/main_menu.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>

namespace pension::app {

namespace {

// Seven rows of these, with the commands below, fit a 1366x768 screen.
const QSize thumbnailSize(96, 60);

// Picture numbers by row from the top and, within a row, from the left edge of the window;
// picture 21 has no button.
constexpr std::array<std::array<int, 5>, 7> galleryRows{{{10, 3, 2, 20, 22},
                                                         {11, 6, 5, 4, 23},
                                                         {12, 9, 8, 7, 24},
                                                         {19, 17, 15, 13, 25},
                                                         {16, 18, 1, 14, 26},
                                                         {31, 30, 29, 28, 27},
                                                         {36, 35, 34, 33, 32}}};

} // namespace

// m_wait is created once here and reused by each setStretched call.
BackgroundChooser::BackgroundChooser(MainMenu &menu)
    : QDialog(&menu), m_menu(menu),
      m_stretch(new QCheckBox(QStringLiteral("كشيدن تصوير ( Stretch )"), this)),
      m_wait(new WaitDialog(this))
{
    setWindowTitle(QStringLiteral("تصوير پس زمينه"));
    auto *layout = new QVBoxLayout(this);
    auto *gallery = new QWidget(this);
    gallery->setLayoutDirection(Qt::LeftToRight); // the rows are read from the left edge
    auto *grid = new QGridLayout(gallery);
    grid->setSpacing(4);
    // Seven rows of five give 35 buttons. Picture numbers come from galleryRows, not from the loop
    // indices.
    for (int row = 0; row < int(galleryRows.size()); ++row) {
        for (int column = 0; column < 5; ++column) {
            const int number = galleryRows[row][column];
            auto *button = new QToolButton(gallery);
            button->setIconSize(thumbnailSize);
            // The text and tooltip are only visible when showThumbnails finds no picture and
            // switches the button to text style.
            const QString shown = data::displayDigits(QString::number(number));
            button->setToolTip(shown);
            button->setText(shown);
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
            // The number is captured by value, so each button keeps its own picture after the loop
            // moves on.
            connect(button, &QToolButton::clicked, this,
                    [this, number] { chooseGalleryPicture(number); });
            grid->addWidget(button, row, column);
            m_buttons.append({number, button});
        }
    }
    layout->addWidget(gallery);

    auto *bottom = new QHBoxLayout;
    auto *file = new QPushButton(QStringLiteral("عكس جديد ..."), this);
    connect(file, &QPushButton::clicked, this, &BackgroundChooser::choosePictureFile);
    bottom->addWidget(file);
    connect(m_stretch, &QCheckBox::clicked, this, &BackgroundChooser::setStretched);
    bottom->addWidget(m_stretch);
    bottom->addStretch(1);
    auto *close = new QPushButton(QStringLiteral("خــروج "), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    bottom->addWidget(close);
    layout->addLayout(bottom);
    data::installKeyHelp(*this, [] {
        return QList<data::KeyHelpLine>{{QStringLiteral("Esc"), QStringLiteral("خروج")}};
    });
    // The dialog's natural size serves as the default geometry for data::rememberGeometry.
    data::rememberGeometry(*this, sizeHint());
}

// A linear scan of the 35 pairs; it returns null for any number not in galleryRows.
QToolButton *BackgroundChooser::galleryButton(int number) const
{
    for (const auto &[buttonNumber, button] : m_buttons) {
        if (buttonNumber == number)
            return button;
    }
    return nullptr;
}

void BackgroundChooser::showEvent(QShowEvent *event)
{
    // Refreshed before the base show, so the box and thumbnails reflect changes made through the
    // menu's arrows or by another user since the last opening.
    m_stretch->setChecked(m_menu.backgroundStretched());
    showThumbnails();
    QDialog::showEvent(event);
}

void BackgroundChooser::showThumbnails()
{
    const QString prefix = m_menu.backgroundPrefix();
    for (const auto &[number, button] : m_buttons) {
        // setScaledSize makes the reader decode straight to 96 by 60. A missing or unreadable file
        // yields a null image, and the button then shows its number as text instead.
        QImageReader reader(galleryPicturePath(prefix, number));
        reader.setScaledSize(thumbnailSize);
        const QImage thumbnail = reader.read();
        button->setToolButtonStyle(thumbnail.isNull() ? Qt::ToolButtonTextOnly
                                                      : Qt::ToolButtonIconOnly);
        button->setIcon(QPixmap::fromImage(thumbnail));
    }
}

void BackgroundChooser::chooseGalleryPicture(int number)
{
    m_menu.chooseBackground(galleryPicturePath(m_menu.backgroundPrefix(), number));
}

// The file dialog opens in the gallery prefix. An empty result means cancel and changes nothing.
void BackgroundChooser::choosePictureFile()
{
    const QString file =
        QFileDialog::getOpenFileName(this, QStringLiteral("عكس جديد"), m_menu.backgroundPrefix(),
                                     QStringLiteral("تصوير (*.jpg *.jpeg *.png *.bmp)"));
    if (!file.isEmpty())
        m_menu.chooseBackground(file);
}

void BackgroundChooser::setStretched(bool stretched)
{
    // The wait window is started before the menu's view switches mode and repaints.
    m_wait->start();
    m_menu.setBackgroundStretched(stretched);
}

} // namespace pension::app
