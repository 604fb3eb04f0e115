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

// Writes the gallery (gradients and patterns) into `folder`; pictures already there are kept.
// Throws Error when a picture cannot be written.
void writeBackgroundGallery(const QString &folder);

} // namespace pension::app
