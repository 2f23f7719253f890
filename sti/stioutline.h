#pragma once
// What info shows of an STI file, read straight from its bytes: the header,
// each picture's size, offsets and key-frame flag, and a view of its
// compressed data for the literal-zero and damage checks. No palette, colour
// table or picture objects are built, so listing many files costs little more
// than reading their tables. It accepts and refuses exactly the files that
// Sti::Load does, and reads them alike.

#include "stiheader.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <vector>

class StiOutline
{
public:
    struct Picture
    {
        int width = 0;
        int height = 0;
        int offsetX = 0;
        int offsetY = 0;
        bool keyFrame = false;
        // The compressed data as the file holds it (a single page: its words
        // as they are, before they are cut or filled to the page size).
        const std::uint8_t *data = nullptr;
        std::size_t size = 0;
    };

    // Reads bytes, which the outline keeps; false where Sti::Load refuses.
    bool read(const QByteArray &bytes);

    const StiHeader &header() const { return m_header; }
    int count() const { return int(m_pictures.size()); }
    const Picture &picture(int index) const { return m_pictures[std::size_t(index)]; }
    // As Sti::recordsOverlapData.
    bool recordsOverlapData() const { return m_recordsOverlapData; }
    // How many pixels picture index stores as a literal zero.
    std::size_t literalZeroCount(int index) const;

private:
    bool readIndexed(const std::uint8_t *bytes, std::int64_t fileSize);

    QByteArray m_bytes;
    StiHeader m_header;
    std::vector<Picture> m_pictures;
    bool m_recordsOverlapData = false;
};
