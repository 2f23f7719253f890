#include "pictureregistry.h"

#include "pictureregistry_p.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Pictures come and go in large numbers (loading thousands, every copy and
// temporary), while the ordered view is needed only when the decode limit is
// reached. So the live pictures are kept unordered, each knowing its slot,
// which makes entering and leaving constant time; the ordered set is rebuilt
// from them when it is asked for after a change.
struct Registry
{
    std::vector<std::pair<const StiPicture *, int *>> live;
    std::set<const StiPicture *> ordered;
    bool orderedValid = true;
    int decoded = 0;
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
    return registry().decoded;
}

namespace PictureRegistryInternal {

void add(const StiPicture *picture, int &slot)
{
    Registry &r = registry();
    slot = int(r.live.size());
    r.live.emplace_back(picture, &slot);
    r.orderedValid = false;
}

void remove(int slot)
{
    Registry &r = registry();
    auto &last = r.live.back();
    *last.second = slot;
    r.live[std::size_t(slot)] = last;
    r.live.pop_back();
    r.orderedValid = false;
}

void changeDecodedCount(int delta)
{
    registry().decoded += delta;
}

} // namespace PictureRegistryInternal
