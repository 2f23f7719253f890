#pragma once
// The STI document: header, palette and the ordered list of pictures, read
// from and written to the game's file format.

#include "stiheader.h"
#include "stipicture.h"

#include <QByteArray>
#include <array>
#include <vector>

class QIODevice;

// A collection cannot hold more pictures than its 16-bit count field says.
constexpr int MaxPictureCount = 32767;

class Sti
{
public:
    Sti() = default;
    ~Sti();
    Sti(const Sti &) = delete; // pictures point at Header
    Sti &operator=(const Sti &) = delete;

    StiHeader Header;
    // The pictures of a file just read view its pixel data, which the
    // document keeps (see StiPicture::Data): they stay in this list, or are
    // copied out, never moved out.
    std::vector<StiPicture> Pictures;

    bool Load(QIODevice &stream);
    // Writes the file; the device must allow seeking (see StiWriter).
    bool Save(QIODevice &stream);
    bool New(std::uint32_t typeCode);
    void ClearPictures();

    bool ReadPalette(QIODevice &stream);
    bool WritePalette(QIODevice &stream) const;
    // Reads entry index as 0x00BBGGRR; any colour other than -1 sets it first.
    // Returns 0 and changes nothing for an index outside 0..255.
    int PaletteEntry(int index, int colour = -1);
    void SetPalette(const std::array<std::uint32_t, 256> &colours);
    bool SwapPaletteEntries(int a, int b);

    // List operations. Insert places a copy of picture at position
    // (position == count appends); the pictures behind move up whole.
    int count() const { return int(Pictures.size()); }
    StiPicture &picture(int index) { return Pictures[std::size_t(index)]; }
    const StiPicture &picture(int index) const { return Pictures[std::size_t(index)]; }
    void insert(int position, const StiPicture &picture);
    // Moves picture in as it is, compressed or decoded. Not for a picture
    // that views the pixel data of a loaded document (see Pictures).
    void insert(int position, StiPicture &&picture);
    void append(const StiPicture &picture) { insert(count(), picture); }
    void remove(int position);

    void EncodeAll();

    // Changes whenever the pictures are emptied (every Load and New): pixel
    // data seen before may have been released, and its addresses reused.
    std::uint64_t loadKey() const { return m_loadKey; }

    // The file just read is an animation whose records would lie in its
    // pixel data or table (a cut file): they were not read as records, and
    // no picture is a key frame.
    bool recordsOverlapData() const { return m_recordsOverlapData; }

private:
    bool loadIndexed(QIODevice &stream, std::int64_t fileSize);
    // Animations, and collections that came with records, write them back.
    bool writesRecords() const;

    // Number of animation records read with the file; -1 when none were.
    int m_recordCount = -1;
    // The pixel data as read, in one allocation; the pictures' Data view it.
    QByteArray m_block;
    std::uint64_t m_loadKey = 0;
    // The list is registered as a whole (see PictureRegistryInternal::addList).
    bool m_listRegistered = false;
    bool m_recordsOverlapData = false;
};
