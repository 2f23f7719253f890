#pragma once
// Small STI files for the window tests, written with the document's own API.

#include "sti/colourvalue.h"
#include "sti/sti.h"
#include "support/filebytes.h"

#include <QFile>
#include <QImage>
#include <QList>
#include <QString>
#include <array>

struct FixturePicture
{
    int width;
    int height;
    int offsetX = 0;
    int offsetY = 0;
    bool keyFrame = false;
};

// An empty collection whose palette entries all differ: entry i is
// (i, 255 - i, 7i mod 256).
inline void newFixtureDocument(Sti &document)
{
    document.New(MultiPage);
    std::array<std::uint32_t, 256> colours{};
    for (int i = 0; i < 256; ++i)
        colours[std::size_t(i)] = colourValue(i, 255 - i, (i * 7) & 0xFF);
    document.SetPalette(colours);
}

// An indexed file of the given type code; picture i is filled with index i + 1.
inline bool writeIndexedSti(const QString &path, std::uint32_t typeCode,
                            const QList<FixturePicture> &pictures)
{
    Sti document;
    newFixtureDocument(document);
    int fill = 1;
    for (const FixturePicture &p : pictures) {
        QImage bitmap(p.width, p.height, QImage::Format_Indexed8);
        bitmap.setColorTable(document.Header.PaletteHandle);
        bitmap.fill(uint(fill++));
        StiPicture picture(&document.Header, bitmap);
        picture.OffsetX = std::int16_t(p.offsetX);
        picture.OffsetY = std::int16_t(p.offsetY);
        picture.KeyFrame = p.keyFrame;
        document.append(picture);
    }
    document.Header.TypeCode = typeCode;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && document.Save(file);
}

// A high-colour single page of the given size.
inline bool writeSinglePage(const QString &path, int width, int height)
{
    Sti document;
    document.New(SinglePage);
    QImage bitmap(width, height, QImage::Format_RGB16);
    bitmap.fill(QColor(200, 40, 90));
    document.append(StiPicture(&document.Header, bitmap));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && document.Save(file);
}

// Reads the STI file at path into document.
inline bool loadFile(const QString &path, Sti &document)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && document.Load(file);
}

// A writable copy of fixture at copy, replacing what was there; the copy's
// path, or an empty string when copying failed.
inline QString copyFixture(const QString &fixture, const QString &copy)
{
    QFile::remove(copy);
    if (!QFile::copy(fixture, copy))
        return QString();
    QFile(copy).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return copy;
}
