#pragma once
// Bookkeeping hooks for StiPicture only; the rest of the program reads the
// registry through pictureregistry.h.

class StiPicture;

namespace PictureRegistryInternal {
// Registers picture; slot receives its place in the registry's storage and is
// kept up to date while the picture lives (it must stay at the same address).
// The registry may move a picture's slot from another thread, so the slot is
// read and written only under the registry's lock.
void add(const StiPicture *picture, int &slot);
void remove(const int &slot);
// A picture gained or gave up its decoded bitmap.
void addDecoded(const StiPicture *picture);
void removeDecoded(const StiPicture *picture);
// The decoded picture at the lowest address (the first to encode when the
// limit is reached); nullptr when none is decoded.
const StiPicture *lowestDecoded();
} // namespace PictureRegistryInternal
