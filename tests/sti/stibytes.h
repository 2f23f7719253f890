#pragma once
// Small STI files built byte by byte, independently of the document's writer,
// and helpers to load and save documents in memory.

#include "sti/sti.h"

#include <QBuffer>
#include <QByteArray>
#include <QList>
#include <QtEndian>
#include <cstdint>

namespace Fixture {

inline void put16(QByteArray &b, int at, int v)
{
    qToLittleEndian(std::uint16_t(v), b.data() + at);
}
inline void put32(QByteArray &b, int at, std::uint32_t v)
{
    qToLittleEndian(v, b.data() + at);
}
inline int get16(const QByteArray &b, int at)
{
    return qFromLittleEndian<std::int16_t>(b.constData() + at);
}
inline std::uint32_t get32(const QByteArray &b, int at)
{
    return qFromLittleEndian<std::uint32_t>(b.constData() + at);
}

struct Picture
{
    QByteArray stream;
    int width = 0;
    int height = 0;
    int offsetX = 0;
    int offsetY = 0;
};

// Palette entry i is (i, 255 - i, i / 2).
inline QByteArray palette()
{
    QByteArray p(768, '\0');
    for (int i = 0; i < 256; ++i) {
        p[3 * i] = char(i);
        p[3 * i + 1] = char(255 - i);
        p[3 * i + 2] = char(i / 2);
    }
    return p;
}

inline QByteArray header(std::uint32_t type, std::uint32_t totalSize, int count)
{
    QByteArray h(64, '\0');
    h.replace(0, 4, "STCI");
    put32(h, 4, 0x11223344); // carried through untouched
    put32(h, 8, totalSize);
    put32(h, 12, 0x55667788); // carried through untouched
    put32(h, 16, type);
    put16(h, 20, 480);
    put16(h, 22, 640);
    put32(h, 24, 256);
    put16(h, 28, count);
    for (int i = 30; i < 64; ++i)
        h[i] = char(0xA0 + i); // junk the reader must keep
    return h;
}

// An indexed file: header, palette, table, data (in list order, or reversed),
// then the records for type 41 (or when given for any type).
inline QByteArray indexedFile(std::uint32_t type, const QList<Picture> &pictures,
                              const QList<QByteArray> &records = {}, bool reverseData = false)
{
    std::uint32_t total = 0;
    for (const Picture &p : pictures)
        total += std::uint32_t(p.stream.size());
    QByteArray file = header(type, total, int(pictures.size())) + palette();
    QByteArray table(16 * int(pictures.size()), '\0');
    QByteArray data;
    QList<std::uint32_t> positions(pictures.size());
    const int n = int(pictures.size());
    for (int k = 0; k < n; ++k) {
        const int i = reverseData ? n - 1 - k : k;
        positions[i] = std::uint32_t(data.size());
        data += pictures[i].stream;
    }
    for (int i = 0; i < n; ++i) {
        put32(table, 16 * i, positions[i]);
        put32(table, 16 * i + 4, std::uint32_t(pictures[i].stream.size()));
        put16(table, 16 * i + 8, pictures[i].offsetX);
        put16(table, 16 * i + 10, pictures[i].offsetY);
        put16(table, 16 * i + 12, pictures[i].height);
        put16(table, 16 * i + 14, pictures[i].width);
    }
    file += table + data;
    for (const QByteArray &r : records)
        file += r;
    return file;
}

// A record with the given bytes 8 and 9 and junk elsewhere.
inline QByteArray record(int group, int mark, char junk = 0)
{
    QByteArray r(16, junk);
    r[8] = char(group);
    r[9] = char(mark);
    return r;
}

// A single page: header with the given height and width at 20/22, offset 8 and
// the pixel bytes.
inline QByteArray singlePage(int width, int height, std::uint32_t offset8, const QByteArray &pixels)
{
    QByteArray h(64, '\0');
    h.replace(0, 4, "STCI");
    put32(h, 4, 0x01020304);
    put32(h, 8, offset8);
    put32(h, 16, 4);
    put16(h, 20, height);
    put16(h, 22, width);
    put32(h, 24, 0xF800);
    put16(h, 28, 0x07E0);
    h[32] = 0x1F;
    h[40] = 5;
    h[41] = 6;
    h[42] = 5;
    h[44] = 16;
    h[50] = 0x77; // junk the reader must keep
    return h + pixels;
}

inline bool load(Sti &sti, const QByteArray &bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return sti.Load(buffer);
}

inline QByteArray save(Sti &sti, bool *ok = nullptr)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    const bool saved = sti.Save(buffer);
    if (ok)
        *ok = saved;
    return saved ? out : QByteArray();
}

// A stream of one row: n literal pixels of value v.
inline QByteArray literalRow(int n, char v)
{
    return QByteArray(1, char(n)) + QByteArray(n, v) + QByteArray(1, '\0');
}

} // namespace Fixture
