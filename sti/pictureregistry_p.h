#pragma once
// Bookkeeping hooks for StiPicture only; the rest of the program reads the
// registry through pictureregistry.h.

#include <atomic>
#include <cstddef>
#include <vector>

class StiPicture;

namespace PictureRegistryInternal {
// Registers picture; slot receives its place in the registry's storage and is
// kept up to date while the picture lives (it must stay at the same address).
// The registry may move a picture's slot from another thread, so a slot is
// only ever read and written as an atomic (see slotOf).
void add(const StiPicture *picture, int &slot);
// Nothing when the picture has left already (slot -1, see removeAll) or is
// registered through its list (InList).
void remove(int &slot);
// Many pictures side by side (a document's list) leave under one lock;
// slotMember names the member in which each keeps its slot. Leaving sets the
// slots to -1.
void removeAll(StiPicture *first, std::size_t count, int StiPicture::*slotMember);
// A document's list just read enters and leaves as a whole: its pictures
// carry the slot InList and cost the registry nothing of their own, since
// the ordered view reads the list as it is when asked. Pictures that come into
// the list later (moved in when it grows) are registered on their own as
// well; the ordered view counts each once.
constexpr int InList = -2;
void addList(const std::vector<StiPicture> *list);
void removeList(const std::vector<StiPicture> *list);
// The slot as the registry last set it; -1 once the picture has left.
inline int slotOf(int &slot)
{
    return std::atomic_ref(slot).load(std::memory_order_relaxed);
}
// A picture gained or gave up its decoded bitmap.
void addDecoded(const StiPicture *picture);
void removeDecoded(const StiPicture *picture);
// The decoded picture at the lowest address (the first to encode when the
// limit is reached); nullptr when none is decoded.
const StiPicture *lowestDecoded();
} // namespace PictureRegistryInternal
