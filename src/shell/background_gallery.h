#pragma once

#include <QString>

namespace pension::app {

// The numbered background pictures 1.jpg to 36.jpg of the background folder.
inline constexpr int galleryPictureCount = 36;

// Stepping through the gallery from the main menu: the counter starts at 0 (no picture yet) and
// stays within 1 to 36.
int nextGalleryPicture(int counter);
int previousGalleryPicture(int counter);

// `prefix` followed by the number and ".jpg"; the prefix ends in a path separator.
QString galleryPicturePath(const QString &prefix, int number);

// The folder of the numbered pictures, as the settings write it and as found here. A picture of
// that folder is kept in user_pas.image (text 50) as the written prefix and its file name, so that
// the stored text stays short and every workstation finds the picture in its own folder.
struct BackgroundFolder {
    QString written; // the settings' prefix as written; empty for the gallery beside the program
    QString prefix;  // the folder on this workstation, absolute, ending in a path separator

    // What user_pas.image keeps for the picture file `path`; any other file keeps its path.
    QString storedName(const QString &path) const;
    // The picture file a stored name stands for; none for an empty name (no picture chosen).
    QString path(const QString &stored) const;
};

// Writes the gallery (gradients and patterns) into `folder`; pictures already there are kept.
// Throws Error when a picture cannot be written.
void writeBackgroundGallery(const QString &folder);

} // namespace pension::app
