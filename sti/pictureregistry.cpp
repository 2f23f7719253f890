#include "pictureregistry.h"

#include "pictureregistry_p.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// Pictures come and go in large numbers (loading thousands, every copy and
// temporary), while the ordered view is needed only when the decode limit is
// reached. So the live pictures are kept unordered, each knowing its slot,
// which makes entering and leaving constant time; the ordered set is rebuilt
// from them when it is asked for after a change.
// The decoded pictures are few (the limit, plus copies made in between) and
// kept sorted by address apart, so that choosing the one to encode costs the
// same whatever the number and position of the live pictures.
// Pictures enter and leave on any thread (the command line tool loads several
// files at once), so every access takes the lock; uncontended it costs a
// couple of atomic operations per picture.
struct Registry
{
    std::mutex lock;
    std::vector<std::pair<const StiPicture *, int *>> live;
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
    if (!r.orderedValid) {
        std::vector<const StiPicture *> pictures;
        pictures.reserve(r.live.size());
        for (const auto &entry : r.live)
            pictures.push_back(entry.first);
        std::sort(pictures.begin(), pictures.end());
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

void add(const StiPicture *picture, int &slot)
{
    Registry &r = registry();
    const std::lock_guard guard(r.lock);
    slot = int(r.live.size());
    r.live.emplace_back(picture, &slot);
    r.orderedValid = false;
}

void remove(const int &slotOfPicture)
{
    Registry &r = registry();
    const std::lock_guard guard(r.lock);
    const int slot = slotOfPicture;
    auto &last = r.live.back();
    *last.second = slot;
    r.live[std::size_t(slot)] = last;
    r.live.pop_back();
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
