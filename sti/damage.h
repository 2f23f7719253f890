#pragma once
// What a document read from a file holds that the file does not describe
// exactly: the reading rules fill and clip such pictures into a whole
// picture, and this tells where they had to. Quirks that real game files
// carry and the game reads as intended (streams not in the form this
// program writes, a single page of another size whose fields agree, rows
// that reach their width without their end-of-row byte) are no damage.

#include "codec.h"

#include <vector>

class Sti;
class StiHeader;
class StiOutline;
class StiPicture;

namespace StiDamage {

// A single page whose size fields disagree: its header's width x height
// (offsets 22 and 20) needs other than the number of bytes of pixel data
// that offset 8 gives. It is read as 640 x 480, missing pixels black and
// bytes beyond the page dropped.
struct PageSize
{
    int width = 0;
    int height = 0;
    std::int64_t dataBytes = 0;
};

struct Picture
{
    int index = 0;
    // Indexed pictures: what the run-length stream fails to describe.
    StiCodec::StreamDamage stream;
    bool pageSizeDisagrees = false;
    PageSize page;

    bool any() const { return stream.any() || pageSizeDisagrees; }
};

// Whether a single page's size fields disagree (see PageSize).
bool pageSizeDisagrees(const StiHeader &header);

// The damage of picture index of document, from its compressed data (a
// picture changed since it was read has none).
Picture ofPicture(const Sti &document, int index);

// The same for picture index of a file read as an outline.
Picture ofPicture(const StiOutline &outline, int index);

// Every damaged picture of document, in order.
std::vector<Picture> damagedPictures(const Sti &document);

// Whether the document as read holds anything damaged: a picture, or
// animation records that overlapped its pixel data.
bool holdsDamage(const Sti &document);

} // namespace StiDamage
