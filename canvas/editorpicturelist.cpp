// Commands on several pictures of the list at once. Each builds the list as
// it becomes (an Arrange entry naming every picture by identity, new or
// changed pictures held whole) and puts it into the document the way undo and
// redo do, so a command, its undo and its redo are one code path. Pictures
// only change hands: nothing is decoded that the command does not change.

#include "canvas/editor.h"
#include "canvas/regionops.h"

#include <QHash>

#include <algorithm>
#include <limits>
#include <numeric>

namespace {

std::int16_t offsetField(int value)
{
    return std::int16_t(std::clamp<int>(value, std::numeric_limits<std::int16_t>::min(),
                                        std::numeric_limits<std::int16_t>::max()));
}

// The key-frame flags of an animation after the pictures of moved (present
// indices) left the list and came back at their places in newOrder, done as
// the single commands do it one picture after the other: a key frame that
// leaves hands its key to the next remaining picture of its group; a picture
// that lands joins the group it lands in without a key, unless it lands
// first in the file, where it takes the key over from the old first.
std::vector<bool> keysAfterMove(const std::vector<bool> &keys, const std::vector<bool> &moved,
                                const std::vector<int> &newOrder)
{
    std::vector<bool> result = keys;
    const int count = int(keys.size());
    for (int i = 0; i < count; ++i) {
        if (!moved[std::size_t(i)] || !keys[std::size_t(i)])
            continue;
        for (int j = i + 1; j < count && !keys[std::size_t(j)]; ++j) {
            if (!moved[std::size_t(j)]) {
                result[std::size_t(j)] = true;
                break;
            }
        }
    }
    for (int i = 0; i < count; ++i)
        if (moved[std::size_t(i)])
            result[std::size_t(i)] = false;
    if (!newOrder.empty() && moved[std::size_t(newOrder.front())]) {
        result[std::size_t(newOrder.front())] = true;
        const auto firstStaying = std::find_if(newOrder.begin(), newOrder.end(),
                                               [&](int i) { return !moved[std::size_t(i)]; });
        if (firstStaying != newOrder.end())
            result[std::size_t(*firstStaying)] = false;
    }
    return result;
}

// For each of count pictures, whether indices names it.
std::vector<bool> marked(const QList<int> &indices, int count)
{
    std::vector<bool> result(std::size_t(count), false);
    for (const int index : indices)
        result[std::size_t(index)] = true;
    return result;
}

std::vector<bool> keyFrames(const Sti &document)
{
    std::vector<bool> keys(static_cast<std::size_t>(document.count()));
    for (int i = 0; i < document.count(); ++i)
        keys[std::size_t(i)] = document.picture(i).KeyFrame;
    return keys;
}

// Picture index under identity id in an arranged list, copied only when its
// key-frame flag becomes key.
ArrangedPicture withKey(const Sti &document, int index, int id, bool key)
{
    ArrangedPicture place{id, std::nullopt};
    if (document.picture(index).KeyFrame != key) {
        place.Picture.emplace(document.picture(index).storedCopy());
        place.Picture->KeyFrame = key;
    }
    return place;
}

// Adds id to the pictures an entry chooses; that of the picture to be
// current goes first, as the first chosen becomes current.
void choose(std::vector<int> &chosen, int id, bool current)
{
    if (current)
        chosen.insert(chosen.begin(), id);
    else
        chosen.push_back(id);
}

// picture's pixels replaced by bitmap with literal zeros at places, encoded
// again at once so that the picture holds no decoded bitmap.
void setPixels(StiPicture &picture, const QImage &bitmap, StiCodec::LiteralZeros places)
{
    picture.SetBitmap(bitmap);
    picture.setLiteralZeros(std::move(places));
    picture.Encode();
}

} // namespace

QList<int> Editor::listed(const QList<int> &pictures) const
{
    QList<int> result;
    for (const int index : pictures)
        if (index >= 0 && index < State.Document.count())
            result << index;
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

bool Editor::beginListCommand()
{
    if (!pictureListEditable())
        return false;
    putDown();
    commitPendingView();
    State.ViewDirty = false;
    History.followList(State.Document.count());
    return true;
}

UndoEntry Editor::arrange(UndoEntry &entry)
{
    Sti &document = State.Document;
    History.followList(document.count());
    const std::vector<int> ids = History.pictureIds();
    const int count = int(ids.size());
    QHash<int, int> indexOf;
    indexOf.reserve(count);
    for (int i = 0; i < count; ++i)
        indexOf.insert(ids[std::size_t(i)], i);
    const int currentId = History.pictureId(State.CurrentPicture);

    UndoEntry inverse;
    inverse.Kind = UndoKind::Arrange;
    inverse.Chosen = entry.ChosenBefore;
    inverse.ChosenBefore = entry.Chosen;
    inverse.Arrangement.resize(std::size_t(count));
    std::vector<bool> kept(std::size_t(count), false);
    std::vector<StiPicture> pictures;
    pictures.reserve(entry.Arrangement.size());
    std::vector<int> newIds;
    newIds.reserve(entry.Arrangement.size());
    for (ArrangedPicture &place : entry.Arrangement) {
        const int from = indexOf.value(place.PictureId, -1);
        if (from < 0 && !place.Picture)
            continue; // cannot happen: every command names listed pictures
        if (from >= 0)
            kept[std::size_t(from)] = true;
        if (place.Picture) {
            if (from >= 0)
                inverse.Arrangement[std::size_t(from)].Picture.emplace(
                    std::move(document.picture(from)));
            pictures.push_back(std::move(*place.Picture));
            place.Picture.reset();
        } else {
            pictures.push_back(std::move(document.picture(from)));
        }
        newIds.push_back(place.PictureId);
    }
    for (int i = 0; i < count; ++i) {
        ArrangedPicture &back = inverse.Arrangement[std::size_t(i)];
        back.PictureId = ids[std::size_t(i)];
        if (!kept[std::size_t(i)])
            back.Picture.emplace(std::move(document.picture(i)));
    }
    document.Pictures.swap(pictures);
    History.setPictureIds(newIds);

    // The view shows the current picture anew; the pictures the entry chose
    // are selected, the first of them current.
    QHash<int, int> placeOf;
    placeOf.reserve(int(newIds.size()));
    for (int i = 0; i < int(newIds.size()); ++i)
        placeOf.insert(newIds[std::size_t(i)], i);
    m_chosen.clear();
    for (const int id : entry.Chosen)
        if (const int index = placeOf.value(id, -1); index >= 0)
            m_chosen << index;
    int current = m_chosen.isEmpty() ? placeOf.value(currentId, -1) : m_chosen.front();
    if (current < 0)
        current = std::clamp(State.CurrentPicture, 0, document.count() - 1);
    std::sort(m_chosen.begin(), m_chosen.end());
    State.CurrentPicture = current;
    State.ShownPicture = -1;
    State.ViewDirty = false;
    State.ReloadView = true;
    setSelectionRect(QRect());
    return inverse;
}

EditorChanges Editor::arrangeAsCommand(UndoEntry entry)
{
    entry.Kind = UndoKind::Arrange;
    record(arrange(entry));
    return EditorChange::Document | EditorChange::Picture | EditorChange::Offset |
           EditorChange::View | EditorChange::History | EditorChange::Selection;
}

EditorChanges Editor::deletePictures(const QList<int> &pictures)
{
    const QList<int> chosen = listed(pictures);
    if (chosen.isEmpty() || !beginListCommand())
        return {};
    Sti &document = State.Document;
    const int count = document.count();
    UndoEntry entry;
    for (const int index : chosen)
        entry.ChosenBefore.push_back(History.pictureId(index));

    if (chosen.size() == count) {
        // The list never empties: the first picture stays, blank, with its
        // size, offsets and record.
        const StiPicture &first = document.picture(0);
        StiPicture blank = first.storedCopy();
        if (blank.Width() > 0 && blank.Height() > 0) {
            QImage pixels(blank.Width(), blank.Height(), QImage::Format_Indexed8);
            pixels.setColorTable(document.Header.PaletteHandle);
            pixels.fill(0u);
            setPixels(blank, pixels, {});
        }
        entry.Arrangement.push_back({History.pictureId(0), std::move(blank)});
        entry.Chosen = {History.pictureId(0)};
        return arrangeAsCommand(std::move(entry));
    }

    const std::vector<bool> gone = marked(chosen, count);
    const std::vector<bool> keys = keyFrames(document);
    std::vector<int> staying;
    for (int i = 0; i < count; ++i)
        if (!gone[std::size_t(i)])
            staying.push_back(i);
    const std::vector<bool> after =
        document.Header.isAnimation() ? keysAfterMove(keys, gone, staying) : keys;
    for (const int i : staying)
        entry.Arrangement.push_back(
            withKey(document, i, History.pictureId(i), after[std::size_t(i)]));
    // The picture now in the first gap becomes current, or the last one.
    const auto next = std::lower_bound(staying.begin(), staying.end(), chosen.front());
    entry.Chosen = {History.pictureId(next != staying.end() ? *next : staying.back())};
    return arrangeAsCommand(std::move(entry));
}

EditorChanges Editor::duplicatePictures(const QList<int> &pictures)
{
    const QList<int> chosen = listed(pictures);
    if (chosen.isEmpty() || State.Document.count() + chosen.size() > MaxPictureCount ||
        !beginListCommand())
        return {};
    Sti &document = State.Document;
    const bool animation = document.Header.isAnimation();
    const int count = document.count();
    const int currentId = History.pictureId(State.CurrentPicture);
    // One more, so that the last picture has a neighbour that is not chosen.
    const std::vector<bool> isChosen = marked(chosen, count + 1);
    UndoEntry entry;
    int run = 0; // where the run of chosen neighbours ending here began
    for (int i = 0; i < count; ++i) {
        entry.Arrangement.push_back({History.pictureId(i), std::nullopt});
        if (!isChosen[std::size_t(i)]) {
            run = i + 1;
            continue;
        }
        entry.ChosenBefore.push_back(History.pictureId(i));
        if (isChosen[std::size_t(i) + 1])
            continue;
        // The copies of the run follow it, in its order, as a duplicate of
        // one picture does: the record's bytes copied, the key clear.
        for (int j = run; j <= i; ++j) {
            const StiPicture &source = document.picture(j);
            StiPicture copy(source);
            copy.AnimationRecord = source.AnimationRecord;
            copy.HasAnimationRecord = source.HasAnimationRecord;
            if (animation)
                copy.KeyFrame = false;
            copy.Encode();
            const int id = History.newPictureId();
            entry.Arrangement.push_back({id, std::move(copy)});
            // The copy of the current picture becomes current.
            choose(entry.Chosen, id, History.pictureId(j) == currentId);
        }
        run = i + 1;
    }
    return arrangeAsCommand(std::move(entry));
}

EditorChanges Editor::movePictures(const QList<int> &pictures, int step)
{
    const QList<int> chosen = listed(pictures);
    const int count = State.Document.count();
    if (chosen.isEmpty() || step == 0 || (step < 0 && chosen.front() == 0) ||
        (step > 0 && chosen.back() == count - 1))
        return {};
    const std::vector<bool> isChosen = marked(chosen, count);
    std::vector<int> order(static_cast<std::size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    // Each chosen picture changes places with the one it passes; a run of
    // them moves as a block.
    if (step < 0) {
        for (int i = 1; i < count; ++i)
            if (isChosen[std::size_t(order[std::size_t(i)])] &&
                !isChosen[std::size_t(order[std::size_t(i - 1)])])
                std::swap(order[std::size_t(i)], order[std::size_t(i - 1)]);
    } else {
        for (int i = count - 2; i >= 0; --i)
            if (isChosen[std::size_t(order[std::size_t(i)])] &&
                !isChosen[std::size_t(order[std::size_t(i + 1)])])
                std::swap(order[std::size_t(i)], order[std::size_t(i + 1)]);
    }
    return reorder(order, chosen);
}

EditorChanges Editor::movePicturesTo(const QList<int> &pictures, int row)
{
    const QList<int> chosen = listed(pictures);
    const int count = State.Document.count();
    if (chosen.isEmpty() || row < 0 || row > count)
        return {};
    const std::vector<bool> isChosen = marked(chosen, count);
    std::vector<int> order;
    order.reserve(std::size_t(count));
    for (int i = 0; i < row; ++i)
        if (!isChosen[std::size_t(i)])
            order.push_back(i);
    for (const int index : chosen)
        order.push_back(index);
    for (int i = row; i < count; ++i)
        if (!isChosen[std::size_t(i)])
            order.push_back(i);
    return reorder(order, chosen);
}

EditorChanges Editor::reorder(const std::vector<int> &newOrder, const QList<int> &moved)
{
    const int count = State.Document.count();
    std::vector<int> unchanged(static_cast<std::size_t>(count));
    std::iota(unchanged.begin(), unchanged.end(), 0);
    if (newOrder == unchanged || !beginListCommand())
        return {};
    Sti &document = State.Document;
    const std::vector<bool> isMoved = marked(moved, count);
    const std::vector<bool> keys = keyFrames(document);
    const std::vector<bool> after =
        document.Header.isAnimation() ? keysAfterMove(keys, isMoved, newOrder) : keys;

    UndoEntry entry;
    const int currentId = History.pictureId(State.CurrentPicture);
    for (const int i : newOrder) {
        const int id = History.pictureId(i);
        entry.Arrangement.push_back(withKey(document, i, id, after[std::size_t(i)]));
        if (isMoved[std::size_t(i)])
            choose(entry.Chosen, id, id == currentId);
    }
    entry.ChosenBefore = entry.Chosen;
    return arrangeAsCommand(std::move(entry));
}

EditorChanges Editor::changeEach(const QList<int> &pictures,
                                 const std::function<bool(StiPicture &)> &change)
{
    const QList<int> chosen = listed(pictures);
    if (chosen.isEmpty() || !beginListCommand())
        return {};
    Sti &document = State.Document;
    const int currentId = History.pictureId(State.CurrentPicture);
    UndoEntry entry;
    entry.Arrangement.resize(std::size_t(document.count()));
    for (int i = 0; i < document.count(); ++i)
        entry.Arrangement[std::size_t(i)].PictureId = History.pictureId(i);
    bool changed = false;
    for (const int index : chosen) {
        StiPicture picture = document.picture(index).storedCopy();
        if (change(picture)) {
            entry.Arrangement[std::size_t(index)].Picture.emplace(std::move(picture));
            changed = true;
        }
        const int id = History.pictureId(index);
        choose(entry.Chosen, id, id == currentId);
    }
    if (!changed)
        return {};
    entry.ChosenBefore = entry.Chosen;
    return arrangeAsCommand(std::move(entry));
}

EditorChanges Editor::shiftOffsets(const QList<int> &pictures, QPoint distance)
{
    if (distance.isNull())
        return {};
    return changeEach(pictures, [distance](StiPicture &picture) {
        const std::int16_t x = offsetField(picture.OffsetX + distance.x());
        const std::int16_t y = offsetField(picture.OffsetY + distance.y());
        if (x == picture.OffsetX && y == picture.OffsetY)
            return false;
        picture.OffsetX = x;
        picture.OffsetY = y;
        return true;
    });
}

EditorChanges Editor::flipPictures(const QList<int> &pictures)
{
    return changeEach(pictures, [](StiPicture &picture) {
        const QImage pixels = picture.PeekBitmap();
        if (pixels.isNull())
            return false;
        const QPoint offset = regionops::flippedOffset(QPoint(picture.OffsetX, picture.OffsetY),
                                                       pixels.size(), Qt::Horizontal);
        setPixels(picture, pixels.mirrored(true, false),
                  regionops::mirroredPlaces(picture.literalZeros(), pixels.rect(), Qt::Horizontal));
        picture.OffsetX = offsetField(offset.x());
        picture.OffsetY = offsetField(offset.y());
        return true;
    });
}

EditorChanges Editor::replaceIndex(const QList<int> &pictures, int from, int to)
{
    if (from == to || from < 0 || from > 255 || to < 0 || to > 255)
        return {};
    return changeEach(pictures, [from, to](StiPicture &picture) {
        const bool changed = picture.replaceIndex(std::uint8_t(from), std::uint8_t(to));
        picture.Encode();
        return changed;
    });
}

EditorChanges Editor::trimPictures(const QList<int> &pictures)
{
    return changeEach(pictures, [](StiPicture &picture) {
        const QImage pixels = picture.PeekBitmap();
        const StiCodec::LiteralZeros places = picture.literalZeros();
        const QRect used = regionops::usedArea(pixels, places);
        // A picture of index 0 alone keeps its size: nothing would be left.
        if (used.isEmpty() || used == pixels.rect())
            return false;
        const QPoint offset =
            regionops::croppedOffset(QPoint(picture.OffsetX, picture.OffsetY), used);
        setPixels(picture, pixels.copy(used), regionops::croppedPlaces(places, used));
        picture.OffsetX = offsetField(offset.x());
        picture.OffsetY = offsetField(offset.y());
        return true;
    });
}
