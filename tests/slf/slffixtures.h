#pragma once
// Small SLF libraries built byte by byte, independently of the library
// writer, and the path of the real sample library.

#include "support/filebytes.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QtEndian>
#include <cstdint>

namespace SlfFixture {

struct Entry
{
    QByteArray path;
    QByteArray data;
    std::uint8_t state = 0;
    std::uint64_t time = 0x01D2'0304'0506'0708ULL;
};

inline void put32(QByteArray &b, int at, std::uint32_t v)
{
    qToLittleEndian(v, b.data() + at);
}

// A library holding entries in table order, data packed after the header.
// With junk, the bytes that belong to no field are non-zero, as a writer that
// keeps only the fields would lose them.
inline QByteArray library(const QList<Entry> &entries, bool junk = false,
                          const QByteArray &name = "TEST.SLF", const QByteArray &path = "Test\\")
{
    QByteArray header(532, junk ? '\x5A' : '\0');
    header.replace(0, name.size() + 1, name + '\0');
    header.replace(256, path.size() + 1, path + '\0');
    int current = 0;
    for (const Entry &e : entries)
        current += e.state == 0;
    put32(header, 512, std::uint32_t(entries.size()));
    put32(header, 516, std::uint32_t(current));
    qToLittleEndian(std::uint16_t(0xFFFF), header.data() + 520);
    qToLittleEndian(std::uint16_t(0x0200), header.data() + 522);
    header[524] = 1;
    put32(header, 528, 0);

    QByteArray data;
    QByteArray table;
    for (const Entry &e : entries) {
        QByteArray record(280, junk ? '\x33' : '\0');
        record.replace(0, e.path.size() + 1, e.path + '\0');
        put32(record, 256, std::uint32_t(532 + data.size()));
        put32(record, 260, std::uint32_t(e.data.size()));
        record[264] = char(e.state);
        record[265] = 0;
        qToLittleEndian(e.time, record.data() + 268);
        qToLittleEndian(std::uint16_t(0), record.data() + 276);
        data += e.data;
        table += record;
    }
    return header + data + table;
}

inline QList<Entry> threeEntries()
{
    return {{"ALPHA.STI", QByteArray("alpha data"), 0},
            {"BETA.STI", QByteArray("old beta"), 1},
            {"SUB\\GAMMA.STI", QByteArray(3000, 'g'), 0}};
}

// The real sample library, or an empty string when the samples are absent.
inline QString sampleLibrary()
{
    const QString path =
        QDir(qEnvironmentVariable("VARNELO_SAMPLES")).filePath(QStringLiteral("editor.slf"));
    return QFile::exists(path) ? path : QString();
}

} // namespace SlfFixture
