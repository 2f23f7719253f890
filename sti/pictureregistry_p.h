#pragma once
// Bookkeeping hooks for StiPicture only; the rest of the program reads the
// registry through pictureregistry.h.

class StiPicture;

namespace PictureRegistryInternal {
// Registers picture; slot receives its place in the registry's storage and is
// kept up to date while the picture lives (it must stay at the same address).
void add(const StiPicture *picture, int &slot);
void remove(int slot);
void changeDecodedCount(int delta);
} // namespace PictureRegistryInternal
