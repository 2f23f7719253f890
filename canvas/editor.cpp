#include "canvas/editor.h"

#include "canvas/drawing.h"
#include "canvas/eyedropper.h"
#include "canvas/scrollboxlayout.h"
#include "canvas/zoomlevels.h"
#include "colour/bitmapfit.h"
#include "colour/matching.h"
#include "sti/atomicfile.h"

#include <QColor>
#include <QIODevice>

#include <algorithm>
#include <utility>

namespace {

constexpr int NewSinglePageWidth = 640;
constexpr int NewSinglePageHeight = 480;
constexpr int MaxNewPictureSide = 4096;

// An indexed bitmap of the given size in the document's palette, every pixel
// palette index 0.
QImage blankIndexed(const StiHeader &header, int width, int height)
{
    QImage bitmap(width, height, QImage::Format_Indexed8);
    if (bitmap.isNull())
        return bitmap;
    bitmap.setColorTable(header.PaletteHandle);
    bitmap.fill(0u);
    return bitmap;
}

// index moved by step through the count pictures, wrapping at both ends.
int wrapped(int index, int step, int count)
{
    const int next = index + step;
    if (next < 0)
        return count - 1;
    if (next >= count)
        return 0;
    return next;
}

} // namespace

Editor::Editor(QObject *parent) : QObject(parent) {}

// --- the view bitmap -----------------------------------------------------------

void Editor::viewChanged(const QRect &rect)
{
    emit viewAreaChanged(rect);
}

ColourValue Editor::TransparentColour()
{
    return ColourValue(State.Document.PaletteEntry(0));
}

void Editor::setTransparencyShown(bool on)
{
    m_transparencyShown = on;
    emit transparencyChanged();
}

QImage Editor::takeBuffer(int width, int height)
{
    if (width <= 0 || height <= 0)
        return QImage();
    for (QImage &spare : m_spares) {
        if (spare.width() == width && spare.height() == height && spare.isDetached())
            return std::exchange(spare, QImage());
    }
    return QImage(width, height, QImage::Format_RGB32);
}

void Editor::install(QImage view)
{
    QImage old = std::exchange(m_view, std::move(view));
    // The tools set pens and fonts anew on every new bitmap.
    Tools.viewReplaced();
    emit viewReplaced();
    // A bitmap someone else still shares (a clipboard copy) is not reused.
    if (old.isNull() || !old.isDetached() || old.format() != QImage::Format_RGB32)
        return;
    if (!m_spares[0].isNull())
        m_spares[1] = std::move(m_spares[0]);
    m_spares[0] = std::move(old);
}

void Editor::RenderView(const QImage &bitmap, int factor)
{
    QImage view = takeBuffer(bitmap.width() * factor, bitmap.height() * factor);
    drawing::stretch(view, view.rect(), bitmap, bitmap.rect());
    install(std::move(view));
    forgetFloating();
}

void Editor::replaceView(const QImage &source, int width, int height)
{
    setTransparencyShown(false);
    QImage view = takeBuffer(width, height);
    drawing::stretch(view, view.rect(), source, source.rect());
    install(std::move(view));
    forgetFloating();
}

void Editor::ChangeZoom(int step)
{
    int zoom = 1;
    if (step != 0) {
        zoom = State.Zoom + step;
        if (zoom == 3)
            zoom = 4;
        if (std::find(ZoomLevels.begin(), ZoomLevels.end(), zoom) == ZoomLevels.end())
            zoom = 1;
        // The single step of the zoom button leaves 4 out for a single page.
        if (step == 1 && State.isSinglePage() && zoom == 4)
            zoom = 1;
    }
    setZoom(zoom);
}

void Editor::setZoom(int zoom)
{
    // The ratio is a single-precision float, the sizes are truncated.
    const float ratio = float(zoom) / float(std::max(1, State.Zoom));
    const int width = int(float(m_view.width()) * ratio);
    const int height = int(float(m_view.height()) * ratio);
    // The stretch covers every pixel of the target, so a background fill
    // with the transparent colour would never show; skipping see-through
    // pixels would leave that fill, which is their own colour. Showing the
    // rescaled bitmap at factor 1 is installing it as it is.
    QImage scaled = takeBuffer(width, height);
    drawing::stretch(scaled, scaled.rect(), m_view, m_view.rect());
    State.Zoom = zoom;
    install(std::move(scaled));
    setTransparencyShown(m_transparencyWanted);

    Tools.endStroke(State);
}

QSize Editor::pictureSize() const
{
    return m_view.size() / std::max(1, State.Zoom);
}

void Editor::CommitView(int pictureIndex)
{
    commit(pictureIndex, true);
}

void Editor::commitPendingView()
{
    if (State.ViewDirty && State.ShownPicture >= 0 && State.ShownPicture < State.Document.count())
        CommitView(State.ShownPicture);
}

void Editor::commit(int pictureIndex, bool backToZoom)
{
    const int index = pictureIndex < 0 ? State.CurrentPicture : pictureIndex;
    // Never write outside the picture list.
    if (index < 0 || State.CurrentPicture < 0 || index >= State.Document.count())
        return;

    const int zoom = State.Zoom;
    ChangeZoom(0);
    const QImage converted = State.isSinglePage() ? CopyAsTrueColor(m_view)
                                                  : MatchToPalette(m_view, State.Document.Header);
    StiPicture &picture = State.Document.picture(index);
    if (QImage *bitmap = picture.GetBitmap()) {
        // Assigned, not copied into: the picture takes the view's size.
        *bitmap = converted;
    } else if (!converted.isNull()) {
        // A picture without pixels (0 x 0) that received some, e.g. by an
        // import: rebuild it around them, keeping its other fields.
        StiPicture filled(&State.Document.Header, converted);
        filled.OffsetX = picture.OffsetX;
        filled.OffsetY = picture.OffsetY;
        filled.KeyFrame = picture.KeyFrame;
        filled.AnimationRecord = picture.AnimationRecord;
        filled.HasAnimationRecord = picture.HasAnimationRecord;
        picture = filled;
    }
    // Opaque zeros that a change of the whole picture moved go with it.
    if (index == State.ShownPicture && State.ViewPlaces) {
        picture.setLiteralZeros(std::move(*State.ViewPlaces));
        State.ViewPlaces.reset();
    }
    if (backToZoom)
        setZoom(zoom);
    else
        State.Zoom = zoom;
}

void Editor::UpdateView(bool transparencyWanted)
{
    m_transparencyWanted = transparencyWanted;
    const int current = State.CurrentPicture;
    if (current < 0 || current >= State.Document.count())
        return;

    if (State.ReloadView || State.ShownPicture != current) {
        setTransparencyShown(false);
        // The view is replaced right after the commit, so the commit's own
        // return to the zoom (a full rescale) is left out.
        if (State.ViewDirty)
            commit(State.ShownPicture, false);
        const QImage *bitmap = State.Document.picture(current).GetBitmap();
        RenderView(bitmap ? *bitmap : QImage(), State.Zoom);
        State.ReloadView = false;
        State.ViewDirty = false;
        State.ViewPlaces.reset();
        State.ShownPicture = current;
    }
    setTransparencyShown(transparencyWanted);
}

void Editor::ComputeDisplayOrigin()
{
    const QPoint origin = ::ComputeDisplayOrigin(State.Document);
    State.DisplayOriginX = origin.x();
    State.DisplayOriginY = origin.y();
}

QImage Editor::realSizeView()
{
    const int zoom = State.Zoom;
    ChangeZoom(0);
    // The copy shares the view's pixels until either side changes them.
    const QImage picture = m_view;
    setZoom(zoom);
    return picture;
}

QImage Editor::indexedPicture()
{
    if (!currentValid() || State.isSinglePage())
        return QImage();
    // Untouched, the picture's own indices are exact; the view holds colours,
    // which entries of the same colour could not tell apart.
    if (!State.ViewDirty && State.ShownPicture == State.CurrentPicture) {
        const QImage *bitmap = State.Document.picture(State.CurrentPicture).GetBitmap();
        if (bitmap && bitmap->format() == QImage::Format_Indexed8 &&
            bitmap->size() == pictureSize()) {
            QImage picture = bitmap->copy();
            picture.setColorTable(State.Document.Header.PaletteHandle);
            return picture;
        }
    }
    return MatchToPalette(pictureImage(), State.Document.Header);
}

// --- documents -------------------------------------------------------------------

bool Editor::currentValid() const
{
    return State.CurrentPicture >= 0 && State.CurrentPicture < State.Document.count();
}

void Editor::clearDocument()
{
    // Pending edits go with the old document; nothing of it stays on show.
    State.CurrentPicture = -1;
    State.ViewDirty = false;
    State.ViewPlaces.reset();
    replaceView(QImage(), 0, 0);
}

void Editor::startDocument(bool modified)
{
    // A selection belongs to the document it was made in.
    forgetFloating();
    setSelectionRect(QRect());
    m_chosen.clear();
    State.CurrentPicture = 0;
    State.Zoom = 1;
    State.ViewDirty = false;
    State.ReloadView = true;
    State.OffsetRunRecorded = false;
    ComputeDisplayOrigin();
    // A single page keeps no palette in its file: it shows the standard one.
    if (State.isSinglePage())
        resetPalette();
    History.Reset(State.Document.count(), !modified);
    State.Modified = modified;
}

EditorChanges Editor::open(QIODevice &file)
{
    State.CurrentPicture = -1;
    // A file without pictures gives nothing to show or edit; it counts as
    // unreadable like a damaged one.
    if (State.Document.Load(file) && State.Document.count() > 0) {
        startDocument(false);
    } else {
        State.Document.ClearPictures();
        replaceView(QImage(), 0, 0);
        setSelectionRect(QRect());
    }
    return EditorChange::Document | EditorChange::Picture | EditorChange::View |
           EditorChange::Palette | EditorChange::History;
}

EditorChanges Editor::newDocument(std::uint32_t type, const QString &paletteFile, QSize pictureSize)
{
    clearDocument();
    State.Document.New(type);
    Sti &document = State.Document;
    if (type == SinglePage) {
        QImage page(NewSinglePageWidth, NewSinglePageHeight, QImage::Format_RGB16);
        page.fill(QColor(toQRgb(TransparentColour())));
        document.append(StiPicture(&document.Header, page));
    } else {
        if (type == MultiPage)
            loadPalette(paletteFile);
        const int width = std::clamp(pictureSize.width(), 1, MaxNewPictureSide);
        const int height = std::clamp(pictureSize.height(), 1, MaxNewPictureSide);
        document.append(StiPicture(&document.Header, blankIndexed(document.Header, width, height)));
    }
    startDocument(true);
    return EditorChange::Document | EditorChange::Picture | EditorChange::View |
           EditorChange::Palette | EditorChange::History;
}

bool Editor::save(const QString &path, QString *reason)
{
    CommitView(-1);
    if (!AtomicFile::write(
            path, [this](QIODevice &out) { return State.Document.Save(out); }, reason))
        return false;
    saved();
    return true;
}

void Editor::saved()
{
    // Floating pixels are in the saved picture: moving them on is a change
    // of its own, with its own undo entry.
    putDown();
    History.markSaved();
    State.Modified = false;
}

void Editor::changedWithoutEntry()
{
    History.changedWithoutEntry();
    State.Modified = true;
}

// --- the picture list --------------------------------------------------------------

bool Editor::pictureListEditable() const
{
    const std::uint32_t type = State.Document.Header.TypeCode;
    return currentValid() && (type == MultiPage || type == Animation);
}

EditorChanges Editor::insertPicture(bool after)
{
    if (!pictureListEditable())
        return {};
    const QImage *bitmap = State.Document.picture(State.CurrentPicture).GetBitmap();
    return insertBeside(
        after ? State.CurrentPicture + 1 : State.CurrentPicture,
        bitmap ? StiPicture(&State.Document.Header,
                            blankIndexed(State.Document.Header, bitmap->width(), bitmap->height()))
               : StiPicture(&State.Document.Header));
}

EditorChanges Editor::duplicatePicture()
{
    if (!pictureListEditable())
        return {};
    // The copy shows what the view shows, pending edits included.
    if (State.ShownPicture == State.CurrentPicture && State.ViewDirty)
        CommitView(State.CurrentPicture);
    return insertBeside(State.CurrentPicture + 1, State.Document.picture(State.CurrentPicture));
}

EditorChanges Editor::insertBeside(int index, const StiPicture &picture)
{
    // The file's picture count is a signed 16-bit field.
    if (State.Document.count() >= MaxPictureCount)
        return {};

    Sti &document = State.Document;
    // In an animation the new picture joins the group it lands in: its
    // record is its neighbour's with the key-frame bit clear, unless it
    // starts the file, where it takes the key over from the old first one.
    const bool animation = document.Header.isAnimation();
    const StiPicture &neighbour = document.picture(State.CurrentPicture);
    const std::array<std::uint8_t, 16> neighbourRecord = neighbour.AnimationRecord;
    const bool hasRecord = neighbour.HasAnimationRecord;
    const bool keyMoves = animation && index == 0 && document.picture(0).KeyFrame;
    History.followList(document.count());
    const int keyMovedId = keyMoves ? History.pictureId(0) : -1;
    document.insert(index, picture);
    if (animation) {
        // A copy leaves its record behind; the new one gets its neighbour's.
        StiPicture &inserted = document.picture(index);
        inserted.KeyFrame = index == 0;
        inserted.AnimationRecord = neighbourRecord;
        inserted.HasAnimationRecord = hasRecord;
    }
    if (keyMoves)
        document.picture(1).KeyFrame = false;

    // Pending view edits and undo entries stay with the picture they were
    // made on, which may just have moved up.
    if (State.ShownPicture >= index)
        ++State.ShownPicture;
    UndoEntry entry;
    entry.Kind = UndoKind::Remove;
    entry.PictureId = History.pictureInserted(index);
    entry.KeyFrameFlipId = keyMovedId;
    record(std::move(entry));

    State.CurrentPicture = index;
    State.ReloadView = true;
    m_chosen = {index};
    return EditorChange::Document | EditorChange::Picture | EditorChange::View |
           EditorChange::History;
}

EditorChanges Editor::deletePicture()
{
    if (!pictureListEditable())
        return {};

    const int index = State.CurrentPicture;
    Sti &document = State.Document;
    if (document.count() >= 2) {
        // The entry holds the picture whole, pending edits included, so that
        // undo brings back everything the file would have kept.
        if (State.ShownPicture == index && State.ViewDirty)
            CommitView(index);
        History.followList(document.count());
        // A key frame leaves its key to the next picture of its group, so the
        // group keeps its start.
        const bool keyMoves = document.Header.isAnimation() && document.picture(index).KeyFrame &&
                              index + 1 < document.count() && !document.picture(index + 1).KeyFrame;
        const int heirId = keyMoves ? History.pictureId(index + 1) : -1;
        UndoEntry entry = takeOut(index);
        if (keyMoves)
            document.picture(index).KeyFrame = true;
        entry.KeyFrameFlipId = heirId;
        record(std::move(entry));
        if (State.CurrentPicture >= document.count())
            State.CurrentPicture = document.count() - 1;
    } else {
        // The only picture is cleared instead, keeping its size and offsets.
        PushUndo();
        if (QImage *bitmap = document.picture(index).GetBitmap())
            bitmap->fill(0u);
        if (State.ShownPicture == index)
            State.ViewDirty = false;
    }
    State.ReloadView = true;
    m_chosen = {State.CurrentPicture};
    return EditorChange::Document | EditorChange::Picture | EditorChange::View |
           EditorChange::History;
}

UndoEntry Editor::takeOut(int index)
{
    UndoEntry entry;
    entry.Kind = UndoKind::Reinsert;
    entry.PictureId = History.pictureId(index);
    entry.PictureIndex = index;
    entry.Picture = State.Document.picture(index);
    entry.AnimationRecord = State.Document.picture(index).AnimationRecord;
    entry.HasAnimationRecord = State.Document.picture(index).HasAnimationRecord;
    State.Document.remove(index);
    History.pictureRemoved(index);
    // Edits pending for the removed picture went into the entry above or go
    // with it; those of another picture follow it to its new place.
    if (State.ShownPicture == index) {
        State.ViewDirty = false;
        State.ViewPlaces.reset();
        State.ShownPicture = -1;
    } else if (State.ShownPicture > index) {
        --State.ShownPicture;
    }
    return entry;
}

EditorChanges Editor::goToPicture(int index)
{
    if (!State.documentOpen() || State.Document.count() <= 0)
        return {};
    const int chosen = std::clamp(index, 0, State.Document.count() - 1);
    // A run of offset edits belongs to one picture: edits on another one
    // need an undo entry of their own.
    if (chosen != State.CurrentPicture)
        State.OffsetRunRecorded = false;
    State.CurrentPicture = chosen;
    State.ReloadView = true;
    return EditorChange::Picture | EditorChange::View;
}

EditorChanges Editor::stepPicture(int step)
{
    if (!State.documentOpen() || State.Document.count() <= 0)
        return {};
    const EditorChanges changes =
        goToPicture(wrapped(State.CurrentPicture, step, State.Document.count()));
    State.OffsetRunRecorded = false;
    return changes;
}

std::pair<int, int> Editor::groupOf(int index) const
{
    const Sti &document = State.Document;
    const int count = document.count();
    if (!document.Header.isAnimation() || index < 0 || index >= count)
        return {0, count - 1};
    int first = index;
    while (first > 0 && !document.picture(first).KeyFrame)
        --first;
    int last = index;
    while (last + 1 < count && !document.picture(last + 1).KeyFrame)
        ++last;
    return {first, last};
}

EditorChanges Editor::playStep()
{
    if (!currentValid() || !State.PlayDirectionOnly || !State.Document.Header.isAnimation())
        return stepPicture(State.AnimDirection);
    const auto [first, last] = groupOf(State.CurrentPicture);
    const int position =
        wrapped(State.CurrentPicture - first, State.AnimDirection, last - first + 1);
    const EditorChanges changes = goToPicture(first + position);
    State.OffsetRunRecorded = false;
    return changes;
}

EditorChanges Editor::setKeyFrame(bool keyFrame)
{
    if (!currentValid() || State.Document.Header.TypeCode != Animation)
        return {};
    if (State.Document.picture(State.CurrentPicture).KeyFrame == keyFrame)
        return {};
    const EditorChanges recorded = PushUndo();
    State.Document.picture(State.CurrentPicture).KeyFrame = keyFrame;
    return recorded | EditorChange::Picture;
}

EditorChanges Editor::setOffset(Qt::Orientation axis, int value, bool showPosition)
{
    // Single pages have no display offsets.
    if (!currentValid() || State.isSinglePage())
        return {};
    StiPicture &picture = State.Document.picture(State.CurrentPicture);
    std::int16_t &offset = axis == Qt::Horizontal ? picture.OffsetX : picture.OffsetY;
    if (value == offset)
        return {};
    EditorChanges changes = EditorChange::Offset;
    // One undo entry covers a run of edits on one picture.
    if (!State.OffsetRunRecorded) {
        changes |= PushUndo();
        State.OffsetRunRecorded = true;
    } else {
        // A later edit of the run (also after a save in its middle) is a
        // change of its own, which the recorded entry covers.
        changedWithoutEntry();
    }
    offset = std::int16_t(value);
    if (showPosition) {
        State.ReloadView = true;
        changes |= EditorChange::View;
    }
    return changes;
}

// --- palette ---------------------------------------------------------------------------

std::array<ColourValue, 256> Editor::paletteColours()
{
    std::array<ColourValue, 256> colours{};
    for (int i = 0; i < 256; ++i)
        colours[std::size_t(i)] = ColourValue(State.Document.PaletteEntry(i));
    return colours;
}

// The palette is saved with an indexed document, so a new one is a change
// that closing must not discard without the save question; a single page
// keeps no palette in its file.
void Editor::commitBeforePaletteChange()
{
    // The view holds colours, not indices: matched after the change, painted
    // and untouched pixels alike would move to whatever entry is nearest to
    // their colour in the new palette.
    if (!State.ViewDirty || State.ShownPicture < 0)
        return;
    CommitView(State.ShownPicture);
    State.ViewDirty = false;
    State.ReloadView = true;
}

EditorChanges Editor::paletteReplaced(const std::array<ColourValue, 256> &before)
{
    if (State.documentOpen() && !State.isSinglePage() && paletteColours() != before)
        changedWithoutEntry();
    State.ReloadView = true;
    return EditorChange::Palette | EditorChange::View;
}

EditorChanges Editor::setPaletteEntry(int entry, ColourValue colour)
{
    if (!State.documentOpen() || entry < 0 || entry > 255)
        return {};
    if (ColourValue(State.Document.PaletteEntry(entry)) == colour)
        return {};
    const EditorChanges recorded = PushUndo();
    commitBeforePaletteChange();
    State.Document.PaletteEntry(entry, int(colour));
    State.ReloadView = true;
    return recorded | EditorChange::Palette | EditorChange::View;
}

EditorChanges Editor::exchangeColours()
{
    if (!State.documentOpen() || State.isSinglePage())
        return {};
    commitBeforePaletteChange();
    // The pictures keep their looks but their indices change: that is a change
    // of the document that must not be lost without the save question.
    if (State.Document.SwapPaletteEntries(State.ForeColorIndex, State.BackColorIndex))
        changedWithoutEntry();
    State.ReloadView = true;
    return EditorChange::Palette | EditorChange::View;
}

EditorChanges Editor::loadPalette(const QString &path)
{
    commitBeforePaletteChange();
    const auto before = paletteColours();
    QString reason;
    const PaletteFileResult result = loadPaletteFile(State.Document, path, &reason);
    switch (result) {
    case PaletteFileResult::CannotOpen:
        emit paletteFileFailed(result, path, reason);
        return resetPalette();
    case PaletteFileResult::NotABitmap:
        // The palette is untouched; there is nothing to show anew.
        emit paletteFileFailed(result, path, reason);
        return {};
    case PaletteFileResult::ShortRead:
        emit paletteFileFailed(result, path, reason);
        break;
    case PaletteFileResult::Ok:
    case PaletteFileResult::WriteFailed:
        break;
    }
    return paletteReplaced(before);
}

EditorChanges Editor::resetPalette()
{
    commitBeforePaletteChange();
    const auto before = paletteColours();
    const QString source = resetPaletteSource(State.Document, State.FileName);
    const PaletteFileResult result = ::resetPalette(State.Document, State.FileName);
    switch (result) {
    case PaletteFileResult::CannotOpen:
    case PaletteFileResult::ShortRead:
    case PaletteFileResult::NotABitmap:
        emit paletteFileFailed(result, source, QString());
        return {};
    case PaletteFileResult::Ok:
    case PaletteFileResult::WriteFailed:
        break;
    }
    return paletteReplaced(before);
}

// --- editing -------------------------------------------------------------------------

UndoEntry Editor::snapshot(int index)
{
    History.followList(State.Document.count());
    UndoEntry entry;
    entry.PictureId = History.pictureId(index);
    const StiPicture &picture = State.Document.picture(index);
    // One pixel per picture pixel: the view's cells are whole, so its
    // reduction is what the commit would keep.
    if (index == State.ShownPicture && !m_view.isNull()) {
        entry.Snapshot = drawing::stretched(m_view, pictureSize());
    } else if (const QImage *bitmap = State.Document.picture(index).GetBitmap()) {
        entry.Snapshot = drawing::stretched(*bitmap, bitmap->size());
    }
    entry.OffsetX = picture.OffsetX;
    entry.OffsetY = picture.OffsetY;
    entry.KeyFrame = picture.KeyFrame;
    entry.Palette = paletteColours();
    entry.Places = index == State.ShownPicture ? viewPlaces() : picture.literalZeros();
    return entry;
}

void Editor::record(UndoEntry entry)
{
    History.record(std::move(entry));
    State.Modified = true;
    // The next offset edit records an entry of its own.
    State.OffsetRunRecorded = false;
}

EditorChanges Editor::PushUndo()
{
    if (!currentValid())
        return {};
    record(snapshot(State.CurrentPicture));
    return EditorChange::History;
}

UndoEntry Editor::apply(UndoEntry &entry)
{
    if (entry.Kind == UndoKind::Arrange)
        return arrange(entry);
    const int target = History.pictureIndex(entry.PictureId);
    switch (entry.Kind) {
    case UndoKind::Reinsert: {
        const int index = std::clamp(entry.PictureIndex, 0, State.Document.count());
        State.Document.insert(index, *entry.Picture);
        StiPicture &back = State.Document.picture(index);
        back.AnimationRecord = entry.AnimationRecord;
        back.HasAnimationRecord = entry.HasAnimationRecord;
        History.pictureInserted(index, entry.PictureId);
        if (State.ShownPicture >= index)
            ++State.ShownPicture;
        State.CurrentPicture = index;
        State.ReloadView = true;
        UndoEntry inverse;
        inverse.Kind = UndoKind::Remove;
        inverse.PictureId = entry.PictureId;
        inverse.KeyFrameFlipId = flipKeyFrame(entry.KeyFrameFlipId);
        return inverse;
    }
    case UndoKind::Remove: {
        if (State.ShownPicture == target && State.ViewDirty)
            CommitView(target);
        UndoEntry inverse = takeOut(target);
        inverse.KeyFrameFlipId = flipKeyFrame(entry.KeyFrameFlipId);
        State.CurrentPicture = std::clamp(target, 0, State.Document.count() - 1);
        State.ReloadView = true;
        return inverse;
    }
    case UndoKind::Group: {
        // The inverse takes the steps back in the opposite order, and makes
        // the picture current again that was current before.
        UndoEntry inverse;
        inverse.Kind = UndoKind::Group;
        inverse.PictureId = History.pictureId(State.CurrentPicture);
        inverse.Steps.reserve(entry.Steps.size());
        for (UndoEntry &part : entry.Steps) {
            if (part.Kind != UndoKind::Reinsert && History.pictureIndex(part.PictureId) < 0)
                continue;
            inverse.Steps.push_back(apply(part));
        }
        std::reverse(inverse.Steps.begin(), inverse.Steps.end());
        if (const int chosen = History.pictureIndex(entry.PictureId); chosen >= 0)
            State.CurrentPicture = chosen;
        State.ReloadView = true;
        return inverse;
    }
    case UndoKind::Restore:
    case UndoKind::Arrange:
        break;
    }

    UndoEntry inverse = snapshot(target);
    if (State.ShownPicture != target) {
        if (State.ViewDirty)
            CommitView(State.ShownPicture);
        State.ShownPicture = target;
    }
    // The picture's fields first, so that the view is laid out for the
    // restored offsets together with the restored pixels.
    State.CurrentPicture = target;
    StiPicture &picture = State.Document.picture(target);
    picture.OffsetX = std::int16_t(entry.OffsetX);
    picture.OffsetY = std::int16_t(entry.OffsetY);
    picture.KeyFrame = entry.KeyFrame;
    // Only entries that differ are written: each write re-encodes every
    // picture, which an unchanged palette does not need.
    for (int i = 0; i < 256; ++i) {
        const int colour = int(entry.Palette[std::size_t(i)]);
        if (State.Document.PaletteEntry(i) != colour)
            State.Document.PaletteEntry(i, colour);
    }
    // The pixels come back at the present zoom.
    const int zoom = std::max(1, State.Zoom);
    replaceView(entry.Snapshot, entry.Snapshot.width() * zoom, entry.Snapshot.height() * zoom);
    State.ViewDirty = true;
    State.ViewPlaces = std::move(entry.Places);
    return inverse;
}

int Editor::flipKeyFrame(int pictureId)
{
    const int index = pictureId >= 0 ? History.pictureIndex(pictureId) : -1;
    if (index < 0)
        return -1;
    StiPicture &picture = State.Document.picture(index);
    picture.KeyFrame = !picture.KeyFrame;
    return pictureId;
}

EditorChanges Editor::step(bool forward)
{
    if (!State.documentOpen())
        return {};
    History.followList(State.Document.count());
    std::optional<UndoEntry> entry = forward ? History.takeRedo() : History.takeUndo();
    if (!entry)
        return {};
    const bool listed = entry->Kind == UndoKind::Reinsert || entry->Kind == UndoKind::Group ||
                        entry->Kind == UndoKind::Arrange ||
                        History.pictureIndex(entry->PictureId) >= 0;
    m_chosen.clear();
    // Cannot happen while every list change goes through the history; an
    // entry without its picture is dropped, never written elsewhere.
    if (!listed) {
        changedWithoutEntry();
        return EditorChange::History;
    }
    UndoEntry inverse = apply(*entry);
    if (forward)
        History.redone(std::move(inverse), entry->Revision);
    else
        History.undone(std::move(inverse), entry->Revision);
    State.Modified = !History.atSavedRevision();
    State.OffsetRunRecorded = false;
    return EditorChange::Document | EditorChange::Picture | EditorChange::Offset |
           EditorChange::Pixels | EditorChange::View | EditorChange::Palette |
           EditorChange::History;
}

EditorChanges Editor::undo()
{
    return step(false);
}

EditorChanges Editor::redo()
{
    return step(true);
}

EditorChanges Editor::importPicture(const QImage &source)
{
    if (!State.documentOpen())
        return {};
    const EditorChanges recorded = PushUndo();
    // The import works at zoom 1; the zoom the user chose comes back.
    const int zoom = State.Zoom;
    ChangeZoom(0);
    if (!source.isNull()) {
        const QImage trueColour = CopyAsTrueColor(source);
        if (State.isSinglePage()) {
            // Fitted into the page's own size and centred over what it showed.
            if (m_view.isNull()) {
                QImage page(NewSinglePageWidth, NewSinglePageHeight, QImage::Format_RGB32);
                page.fill(Qt::black);
                RenderView(page, 1);
            }
            const QRect target = fitToPage(trueColour.size(), m_view.size());
            drawing::stretch(m_view, target, trueColour, trueColour.rect());
            viewChanged(target);
        } else {
            // At its own size in the nearest palette colours; its index 0
            // is see-through everywhere.
            setTransparencyShown(false);
            RenderView(MatchToPalette(trueColour, State.Document.Header), 1);
            State.ViewPlaces.emplace();
        }
        State.ViewDirty = true;
    }
    setZoom(zoom);
    return recorded | EditorChange::Pixels | EditorChange::View;
}

EditorChanges Editor::zoomStep()
{
    if (!State.documentOpen())
        return {};
    // The button keeps its cycle; levels beyond it come from the wheel.
    return zoomTo(CycledZoom(State.Zoom, State.isSinglePage(), pictureSize()));
}

EditorChanges Editor::zoomTo(int level)
{
    if (!State.documentOpen() || level == State.Zoom)
        return {};
    setZoom(level);
    return EditorChange::View;
}

// --- tools ---------------------------------------------------------------------------

ToolContext Editor::toolContext()
{
    ToolContext ctx{m_view,
                    State,
                    [this] { PushUndo(); },
                    [this] { emit sprayStarted(); },
                    TransparentColour(),
                    [this](const QRect &rect) { viewChanged(rect); }};
    ctx.keptColour = &m_kept;
    return ctx;
}

bool Editor::pickColour(QPoint position, bool foreground)
{
    return State.documentOpen() && PickColour(State, m_view, position, foreground, m_kept);
}

void Editor::swapColours()
{
    SwapColours(State);
}

void Editor::chooseTool(ToolKind tool)
{
    // A text being typed stays as drawn when another tool takes over;
    // floating pixels are put down.
    if (tool != State.Tool)
        putDown();
    State.Tool = tool;
}

void Editor::setFillMode(FillMode mode)
{
    State.Fill = mode;
}

void Editor::setTipSize(int size)
{
    if (size >= 1 && size <= 5)
        State.TipSize = size;
}

EditorChanges Editor::press(Qt::MouseButton button, QPoint position)
{
    if (!State.documentOpen())
        return {};
    const int revision = History.revision();
    if (State.Tool == ToolKind::Select) {
        const QRect before = State.Selection.Rect;
        selectionPress(position);
        return State.Selection.Rect != before ? EditorChanges(EditorChange::Selection)
                                              : EditorChanges();
    }
    ToolContext ctx = toolContext();
    Tools.press(ctx, button, position);
    EditorChanges changes = EditorChange::Pixels;
    if (History.revision() != revision)
        changes |= EditorChange::History;
    return changes;
}

EditorChanges Editor::move(QPoint position)
{
    if (m_drag.active) {
        const int revision = History.revision();
        selectionMove(position);
        EditorChanges changes = EditorChange::Selection;
        if (History.revision() != revision)
            changes |= EditorChange::History;
        return changes;
    }
    if (!Tools.strokeActive())
        return {};
    ToolContext ctx = toolContext();
    Tools.move(ctx, position);
    return EditorChange::Pixels;
}

EditorChanges Editor::release(Qt::MouseButton button, QPoint position)
{
    if (!State.documentOpen()) {
        Tools.endStroke(State);
        return {};
    }
    if (m_drag.active) {
        const int revision = History.revision();
        selectionRelease(position);
        EditorChanges changes = EditorChange::Selection;
        if (History.revision() != revision)
            changes |= EditorChange::History;
        return changes;
    }
    ToolContext ctx = toolContext();
    Tools.release(ctx, button, position);
    return EditorChange::Pixels;
}

bool Editor::sprayTick()
{
    ToolContext ctx = toolContext();
    return Tools.sprayTick(ctx);
}

bool Editor::textKey(int key, const QString &text)
{
    if (!ToolController::isTyping(State))
        return false;
    ToolContext ctx = toolContext();
    Tools.handleKey(ctx, key, text);
    return true;
}
