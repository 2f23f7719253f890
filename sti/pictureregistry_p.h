#pragma once
// Bookkeeping hooks for StiPicture only; the rest of the program reads the
// registry through pictureregistry.h.

class StiPicture;

namespace PictureRegistryInternal {
void add(const StiPicture *picture);
void remove(const StiPicture *picture);
void changeDecodedCount(int delta);
} // namespace PictureRegistryInternal
