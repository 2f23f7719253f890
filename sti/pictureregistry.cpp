#include "pictureregistry.h"

#include "pictureregistry_p.h"
#include "stipicture.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// Pictures come and go in large numbers (loading thousands, every copy and
// temporary), while the ordered view is rarely asked for. So the live
// pictures are kept unordered, each knowing its slot, which makes entering
// and leaving constant time; the ordered set is rebuilt from them when it is
// asked for after a change. A document's list just read is registered as the
// list itself (see addList), so loading thousands of pictures adds a single
// entry.
// The decoded pictures are few (the limit, plus copies made in between) and
// kept sorted by address apart, so that choosing the one to encode costs the
// same whatever the number and position of the live pictures.
// Pictures enter and leave on any thread (the command line tool loads several
// files at once), so every access takes the lock; a document's load and
// clear take it once for their whole list.
struct Registry
{
    std::mutex lock;
    std::vector<std::pair<const StiPicture *, int *>> live;
    std::vector<const std::vector<StiPicture> *> lists;
    std::set<const StiPicture *> ordered;
    bool orderedValid = true;
    std::vector<const StiPicture *> decoded;
};

// Never destroyed: pictures living in static objects may outlive any static
// registry, and unregister themselves during exit.
Registry &registry()
{
    static auto *r = new Registry;
    return *r;
}

} // namespace

const std::set<const StiPicture *> &PictureRegistry()
{
    Registry &r = registry();
    const std::lock_guard guard(r.lock);
    // Registered lists may have changed since the last call without telling.
    if (!r.orderedValid || !r.lists.empty()) {
        std::vector<const StiPicture *> pictures;
        pictures.reserve(r.live.size());
        for (const auto &entry : r.live)
            pictures.push_back(entry.first);
        for (const std::vector<StiPicture> *list : r.lists)
            for (const StiPicture &p : *list)
                pictures.push_back(&p);
        std::sort(pictures.begin(), pictures.end());
        pictures.erase(std::unique(pictures.begin(), pictures.end()), pictures.end());
        r.ordered.clear();
        for (const StiPicture *p : pictures)
            r.ordered.emplace_hint(r.ordered.end(), p);
        r.orderedValid = true;
    }
    return r.ordered;
}

int DecodedCount()
{
    Registry &r = registry();
    const std::lock_guard guard(r.lock);
    return int(r.decoded.size());
}

namespace PictureRegistryInternal {

namespace {

void setSlot(int &slot, int value)
{
    std::atomic_ref(slot).store(value, std::memory_order_relaxed);
}

void enter(Registry &r, const StiPicture *picture, int &slot)
{
    setSlot(slot, int(r.live.size()));
    r.live.emplace_back(picture, &slot);
}

void leave(Registry &r, int &slot)
{
    const int place = slotOf(slot);
    if (place < 0)
        return;
    auto &last = r.live.back();
    setSlot(*last.second, place);
    r.live[std::size_t(place)] = last;
    r.live.pop_back();
    setSlot(slot, -1);
}

} // namespace

void add(const StiPicture *picture, int &slot)
{
    Registry &r = registry();
    const std::lock_guard guard(r.lock);
    enter(r, picture, slot);
    r.orderedValid = false;
}

void remove(int &slot)
{
    Registry &r = registry();
    const std::lock_guard guard(r.lock);
    leave(r, slot);
    r.orderedValid = false;
}

void removeAll(StiPicture *first, std::size_t count, int StiPicture::*slotMember)
{
    Registry &r = registry();
    const std::lock_guard guard(r.lock);
    // Last first: the reverse of their coming moves no other picture's slot.
    for (std::size_t i = count; i-- > 0;)
        leave(r, first[i].*slotMember);
    r.orderedValid = false;
}

void addList(const std::vector<StiPicture> *list)
{
    Registry &r = registry();
    const std::lock_guard guard(r.lock);
    r.lists.push_back(list);
}

void removeList(const std::vector<StiPicture> *list)
{
    Registry &r = registry();
    const std::lock_guard guard(r.lock);
    std::erase(r.lists, list);
    r.orderedValid = false;
}

void addDecoded(const StiPicture *picture)
{
    Registry &r = registry();
    const std::lock_guard guard(r.lock);
    std::vector<const StiPicture *> &decoded = r.decoded;
    decoded.insert(std::lower_bound(decoded.begin(), decoded.end(), picture), picture);
}

void removeDecoded(const StiPicture *picture)
{
    Registry &r = registry();
    const std::lock_guard guard(r.lock);
    std::vector<const StiPicture *> &decoded = r.decoded;
    const auto it = std::lower_bound(decoded.begin(), decoded.end(), picture);
    if (it != decoded.end() && *it == picture)
        decoded.erase(it);
}

const StiPicture *lowestDecoded()
{
    Registry &r = registry();
    const std::lock_guard guard(r.lock);
    const std::vector<const StiPicture *> &decoded = r.decoded;
    return decoded.empty() ? nullptr : decoded.front();
}

} // namespace PictureRegistryInternal
