/*
 * Decides which pictures of a document, or of a file read as an outline, need reading rules to
 * fill or clip them. A single page's size fields are checked, while an indexed picture's
 * compressed stream goes to StiCodec::findDamage. Only the document's overlap check and the
 * per-picture checks combined decide holdsDamage.
 */
#include "damage.h"

#include "sti.h"
#include "stiformat.h"
#include "stioutline.h"

namespace StiDamage {

// Widened to 64 bits so that the doubled product cannot overflow int. For example, 640 x 480
// expects 614400 bytes.
bool pageSizeDisagrees(const StiHeader &header)
{
    return header.isSinglePage() &&
           std::int64_t(header.TotalDataSize) !=
               2 * std::int64_t(header.FileWidth) * std::int64_t(header.FileHeight);
}

Picture ofPicture(const Sti &document, int index)
{
    Picture damage;
    damage.index = index;
    const StiPicture &picture = document.picture(index);
    const StiHeader &header = document.Header;
    if (header.isSinglePage()) {
        damage.pageSizeDisagrees = pageSizeDisagrees(header);
        damage.page = {header.FileWidth, header.FileHeight, header.TotalDataSize};
    } else if (picture.isEncoded() && (!picture.isDecoded() || !picture.bitmapChanged())) {
        damage.stream = StiCodec::findDamage(picture.Data, picture.Width(), picture.Height());
    }
    return damage;
}

Picture ofPicture(const StiOutline &outline, int index)
{
    Picture damage;
    damage.index = index;
    const StiHeader &header = outline.header();
    if (header.isSinglePage()) {
        damage.pageSizeDisagrees = pageSizeDisagrees(header);
        damage.page = {header.FileWidth, header.FileHeight, header.TotalDataSize};
    } else {
        const StiOutline::Picture &p = outline.picture(index);
        // The outline gives the stream as a pointer and a size rather than as Data.
        damage.stream = StiCodec::findDamage(p.data, p.size, p.width, p.height);
    }
    return damage;
}

std::vector<Picture> damagedPictures(const Sti &document)
{
    std::vector<Picture> damaged;
    for (int i = 0; i < document.count(); ++i)
        if (Picture damage = ofPicture(document, i); damage.any())
            damaged.push_back(damage);
    return damaged;
}

// Stops at the first damaged picture rather than building the list that damagedPictures would.
bool holdsDamage(const Sti &document)
{
    if (document.recordsOverlapData())
        return true;
    for (int i = 0; i < document.count(); ++i)
        if (ofPicture(document, i).any())
            return true;
    return false;
}

} // namespace StiDamage
