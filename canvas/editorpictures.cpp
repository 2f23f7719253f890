// Whole pictures to and from the clipboard's form: copying reads the
// pictures as they are kept, pasting builds new ones after the current
// picture as one step of the history.

#include "canvas/editor.h"

#include "colour/matching.h"
#include "sti/sti.h"

#include <algorithm>
#include <cstring>

namespace {

// For every index of from, the index of the nearest colour in header's
// palette. Index 0 is transparent in both and stays 0; the other indices are
// matched among entries 1 to 255, so that no visible pixel turns transparent
// because entry 0 happens to be nearest.
std::array<uchar, 256> matchedIndices(const std::array<ColourValue, 256> &from,
                                      const StiHeader &header)
{
    std::array<uchar, 256> map{};
    for (int i = 1; i < 256; ++i)
        map[std::size_t(i)] = uchar(nearestPaletteIndex(header, from[std::size_t(i)], 1));
    return map;
}

QImage remapped(const QImage &indices, const std::array<uchar, 256> &map)
{
    QImage out(indices.size(), QImage::Format_Indexed8);
    if (out.isNull())
        return out;
    for (int y = 0; y < indices.height(); ++y) {
        const uchar *from = indices.constScanLine(y);
        uchar *to = out.scanLine(y);
        for (int x = 0; x < indices.width(); ++x)
            to[x] = map[from[x]];
    }
    return out;
}

} // namespace

PictureClip::Clip Editor::copyPictures(const QList<int> &indices)
{
    PictureClip::Clip clip;
    if (!currentValid() || State.isSinglePage())
        return clip;
    Sti &document = State.Document;
    // The pictures as the view shows them, pending edits included.
    commitPendingView();
    clip.palette = paletteColours();
    for (const int index : indices) {
        if (index < 0 || index >= document.count())
            continue;
        const StiPicture &source = document.picture(index);
        PictureClip::Picture picture;
        picture.width = source.Width();
        picture.height = source.Height();
        if (picture.width > 0 && picture.height > 0) {
            // Decoded apart from the document's decoded pictures, so a copy
            // of many pictures leaves the edited ones in memory.
            picture.indices = source.PeekBitmap();
            if (picture.indices.isNull()) {
                picture.indices = QImage(picture.width, picture.height, QImage::Format_Indexed8);
                picture.indices.fill(0u);
            }
            picture.width = picture.indices.width();
            picture.height = picture.indices.height();
        }
        picture.offsetX = source.OffsetX;
        picture.offsetY = source.OffsetY;
        picture.keyFrame = document.Header.isAnimation() && source.KeyFrame;
        picture.hasRecord = source.HasAnimationRecord;
        picture.record = source.AnimationRecord;
        clip.pictures.push_back(std::move(picture));
    }
    return clip;
}

EditorChanges Editor::pastePictures(const PictureClip::Clip &clip, PastedPictures *pasted)
{
    PastedPictures result;
    const auto done = [&](EditorChanges changes) {
        if (pasted)
            *pasted = result;
        return changes;
    };
    if (!pictureListEditable() || clip.pictures.empty())
        return done({});
    Sti &document = State.Document;
    const int count = int(clip.pictures.size());
    // The file's picture count is a signed 16-bit field.
    if (count > MaxPictureCount - document.count()) {
        result.tooMany = true;
        return done({});
    }

    result.matched = clip.palette != paletteColours();
    std::array<uchar, 256> map{};
    if (result.matched)
        map = matchedIndices(clip.palette, document.Header);

    const bool animation = document.Header.isAnimation();
    const StiPicture &current = document.picture(State.CurrentPicture);
    const std::array<std::uint8_t, 16> currentRecord = current.AnimationRecord;
    const bool currentHasRecord = current.HasAnimationRecord;
    const int first = State.CurrentPicture + 1;

    History.followList(document.count());
    UndoEntry group;
    group.Kind = UndoKind::Group;
    group.PictureId = History.pictureId(State.CurrentPicture);
    group.Steps.resize(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const PictureClip::Picture &source = clip.pictures[std::size_t(i)];
        StiPicture picture =
            source.indices.isNull()
                ? StiPicture(&document.Header, source.width, source.height)
                : StiPicture::fromImage(&document.Header, result.matched
                                                              ? remapped(source.indices, map)
                                                              : source.indices);
        picture.OffsetX = source.offsetX;
        picture.OffsetY = source.offsetY;
        picture.KeyFrame = animation && source.keyFrame;
        picture.AnimationRecord = source.hasRecord ? source.record : currentRecord;
        picture.HasAnimationRecord = source.hasRecord || currentHasRecord;
        document.insert(first + i, std::move(picture));
        // Taken back from the last to the first, so that putting them back
        // again goes from the first to the last.
        UndoEntry &remove = group.Steps[std::size_t(count - 1 - i)];
        remove.Kind = UndoKind::Remove;
        remove.PictureId = History.pictureInserted(first + i);
    }
    // Pending view edits stay with the picture they were made on.
    if (State.ShownPicture >= first)
        State.ShownPicture += count;
    record(std::move(group));

    State.CurrentPicture = first;
    State.ReloadView = true;
    result.first = first;
    result.count = count;
    return done(EditorChange::Document | EditorChange::Picture | EditorChange::View |
                EditorChange::History);
}
