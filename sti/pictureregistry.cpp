#include "pictureregistry.h"

#include "pictureregistry_p.h"

namespace {

// Never destroyed: pictures living in static objects may outlive any static
// set, and unregister themselves during exit.
std::set<const StiPicture *> &registry()
{
    static auto *pictures = new std::set<const StiPicture *>;
    return *pictures;
}

int decodedCount = 0;

} // namespace

const std::set<const StiPicture *> &PictureRegistry()
{
    return registry();
}

int DecodedCount()
{
    return decodedCount;
}

namespace PictureRegistryInternal {

void add(const StiPicture *picture)
{
    // Pictures are mostly created at rising addresses (a reserved list being
    // filled), so hint at the end.
    registry().emplace_hint(registry().end(), picture);
}

void remove(const StiPicture *picture)
{
    registry().erase(picture);
}

void changeDecodedCount(int delta)
{
    decodedCount += delta;
}

} // namespace PictureRegistryInternal
