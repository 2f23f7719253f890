/*
 * Keeps two stacks of entries, a revision counter that tells saved from modified, and a list of
 * picture identities parallel to the document's list. record pushes an entry and starts a new
 * revision. The editor takes an entry with takeUndo or takeRedo, applies it, and hands its inverse
 * back through undone or redone, which set the revision to the applied entry's.
 */
#include "undohistory.h"

#include <algorithm>
#include <numeric>
#include <utility>

void UndoHistory::setDepth(int depth)
{
    m_depth = std::clamp(depth, MinDepth, MaxDepth);
    trim();
}

void UndoHistory::trim()
{
    // Only the undo stack is bounded; the redo stack is never trimmed.
    while (int(m_undo.size()) > m_depth) {
        m_undo.pop_front();
        m_overflowed = true;
    }
}

void UndoHistory::Reset(int pictureCount, bool saved)
{
    m_undo.clear();
    m_redo.clear();
    m_ids.resize(std::size_t(std::max(pictureCount, 0)));
    std::iota(m_ids.begin(), m_ids.end(), 0);
    m_nextId = int(m_ids.size());
    m_revision = 0;
    // Revision 0 is the state just reset; each change takes the next unused number, so a new
    // change never repeats a revision that undo or redo can return to.
    m_nextRevision = 1;
    // A document that was never saved matches no revision.
    m_savedRevision = saved ? 0 : -1;
    m_overflowed = false;
}

void UndoHistory::record(UndoEntry entry)
{
    // The entry keeps the revision from before the change, the one that undoing it returns to.
    entry.Revision = m_revision;
    m_undo.push_back(std::move(entry));
    trim();
    changedWithoutEntry();
}

void UndoHistory::changedWithoutEntry()
{
    m_revision = m_nextRevision++;
    m_redo.clear();
}

namespace {

std::optional<UndoEntry> takeNewest(std::deque<UndoEntry> &entries)
{
    if (entries.empty())
        return std::nullopt;
    UndoEntry entry = std::move(entries.back());
    entries.pop_back();
    return entry;
}

} // namespace

std::optional<UndoEntry> UndoHistory::takeUndo()
{
    return takeNewest(m_undo);
}

std::optional<UndoEntry> UndoHistory::takeRedo()
{
    return takeNewest(m_redo);
}

void UndoHistory::undone(UndoEntry inverse, int revision)
{
    // The inverse keeps the revision being left; for example, undoing from 5 back to 4 puts an
    // inverse tagged 5 on the redo stack.
    inverse.Revision = m_revision;
    m_redo.push_back(std::move(inverse));
    m_revision = revision;
}

void UndoHistory::redone(UndoEntry inverse, int revision)
{
    inverse.Revision = m_revision;
    m_undo.push_back(std::move(inverse));
    trim();
    m_revision = revision;
}

int UndoHistory::pictureId(int index) const
{
    return index >= 0 && index < int(m_ids.size()) ? m_ids[std::size_t(index)] : -1;
}

int UndoHistory::pictureIndex(int id) const
{
    const auto found = std::find(m_ids.begin(), m_ids.end(), id);
    return found == m_ids.end() || id < 0 ? -1 : int(found - m_ids.begin());
}

int UndoHistory::pictureInserted(int index, int id)
{
    // A returning picture keeps its old identity, so entries that name it find it again; an
    // out-of-range index is clamped to an end of the list.
    if (id < 0)
        id = m_nextId++;
    index = std::clamp(index, 0, int(m_ids.size()));
    m_ids.insert(m_ids.begin() + index, id);
    return id;
}

void UndoHistory::followList(int pictureCount)
{
    while (int(m_ids.size()) < pictureCount)
        m_ids.push_back(m_nextId++);
    if (int(m_ids.size()) > pictureCount)
        m_ids.resize(std::size_t(std::max(pictureCount, 0)));
}

void UndoHistory::pictureRemoved(int index)
{
    if (index >= 0 && index < int(m_ids.size()))
        m_ids.erase(m_ids.begin() + index);
}
