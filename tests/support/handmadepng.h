#pragma once
// PNG files built byte by byte for tests, independently of every PNG reader
// and writer of the program: chunks with their checksums, rows behind their
// filter bytes, and the seven passes of interlaced pictures.

#include <QByteArray>
#include <QList>
#include <cstdint>
#include <initializer_list>

// CRC-32 of PNG chunks, bit by bit: independent of the code under test.
inline std::uint32_t pngCrc(const QByteArray &bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= std::uint8_t(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (crc & 1 ? 0xEDB88320u : 0u);
    }
    return ~crc;
}

inline QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (const int v : values)
        bytes += char(v);
    return bytes;
}

inline QByteArray bigEndian(std::uint32_t value)
{
    return bytesOf({int(value >> 24), int(value >> 16), int(value >> 8), int(value)});
}

inline QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
{
    return bigEndian(std::uint32_t(data.size())) + type + data + bigEndian(pngCrc(type + data));
}

// A PNG built by hand, a palette picture unless told otherwise: rows (each
// behind its filter byte) deflated, chunks as given around the data; no
// palette chunk when paletteEntries is 0.
struct HandMadePng
{
    int width = 4;
    int height = 3;
    int interlace = 0;
    int colourType = 3;
    int bitDepth = 8;
    QList<QByteArray> rows; // filter byte and width bytes each
    int paletteEntries = 16;
    QByteArray transparency;
    int dataChunks = 1;
    QByteArray extraBeforeData; // whole chunks
    bool end = true;

    QByteArray bytes() const
    {
        QByteArray header = bigEndian(std::uint32_t(width)) + bigEndian(std::uint32_t(height));
        header += bytesOf({bitDepth, colourType, 0, 0, interlace});
        QByteArray palette;
        for (int i = 0; i < paletteEntries; ++i)
            palette += bytesOf({i * 15, 255 - i, i * 3});
        const QByteArray zlib = qCompress(rows.join(), 6).mid(4); // without Qt's length
        QByteArray png("\x89PNG\r\n\x1a\n", 8);
        png += pngChunk("IHDR", header);
        if (paletteEntries > 0)
            png += pngChunk("PLTE", palette);
        if (!transparency.isEmpty())
            png += pngChunk("tRNS", transparency);
        png += extraBeforeData;
        const qsizetype piece = (zlib.size() + dataChunks - 1) / dataChunks;
        for (qsizetype at = 0; at < zlib.size(); at += piece)
            png += pngChunk("IDAT", zlib.mid(at, piece));
        if (end)
            png += pngChunk("IEND", {});
        return png;
    }
};

// Rows of indices 0..31 (beyond a 16-entry palette too) under filter.
inline QList<QByteArray> filteredRows(char filter, int width, int height)
{
    QList<QByteArray> rows;
    for (int y = 0; y < height; ++y) {
        QByteArray row(1, filter);
        for (int x = 0; x < width; ++x)
            row += char((x * 7 + y * 3) % 32);
        rows.append(row);
    }
    return rows;
}

// The rows of an interlaced picture, pass after pass (Adam7), each behind
// filter byte 0, from the picture's rows of bytesPerPixel bytes per pixel
// (without filter bytes); passes without pixels have no rows.
inline QList<QByteArray> adam7Rows(const QList<QByteArray> &rows, int width, int bytesPerPixel)
{
    struct Pass
    {
        int x0, y0, dx, dy;
    };
    static constexpr Pass passes[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                      {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    QList<QByteArray> out;
    for (const Pass &p : passes) {
        if (p.x0 >= width)
            continue;
        for (int y = p.y0; y < rows.size(); y += p.dy) {
            QByteArray row(1, '\0');
            for (int x = p.x0; x < width; x += p.dx)
                row += rows[y].mid(qsizetype(x) * bytesPerPixel, bytesPerPixel);
            out.append(row);
        }
    }
    return out;
}
