#pragma once
// The animation of the picture list tests, and what they check its saved
// file by: whether the records agree with the pictures, and each picture's
// colour, key frame and record owner as a string.

#include "canvas/editor.h"
#include "sti/animationrecords.h"
#include "viewfixture.h"

#include <QBuffer>
#include <QStringList>

namespace animationfixture {

using namespace viewfixture;

// The fixture: 8 pictures of 2 x 1 pixels, picture i drawn in index i + 1,
// two groups (key frames 0 and 4); byte 0 of each record holds i + 1, so
// that a copied record shows whose it is.
constexpr int FixtureCount = 8;

inline QByteArray fixtureFile()
{
    EditorState state;
    newDocument(state);
    state.Document.Header.TypeCode = Animation;
    for (int i = 0; i < FixtureCount; ++i) {
        state.Document.append(
            StiPicture(&state.Document.Header,
                       indexedPicture(state.Document, {QString(2, PixelGrid::charOf(i + 1))})));
        // A copy leaves its record behind: the fields are set on the listed picture.
        StiPicture &picture = state.Document.picture(i);
        picture.OffsetX = std::int16_t(i);
        picture.KeyFrame = i == 0 || i == 4;
        picture.AnimationRecord[0] = std::uint8_t(i + 1);
        picture.HasAnimationRecord = true;
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    return state.Document.Save(buffer) ? buffer.data() : QByteArray();
}

inline QByteArray saved(Editor &editor)
{
    editor.UpdateView(false);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    return editor.State.Document.Save(buffer) ? buffer.data() : QByteArray();
}

// An editor holding the file of bytes.
inline bool openBytes(Editor &editor, const QByteArray &bytes)
{
    QBuffer file;
    file.setData(bytes);
    file.open(QIODevice::ReadOnly);
    return editor.open(file) & EditorChange::Document;
}

inline bool load(Sti &document, const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return document.Load(buffer);
}

// Whether the records of a loaded animation agree with its pictures: the
// first picture is a key frame, each key frame's byte 8 counts its group,
// every other picture has 0 there, and the key flags are the records' bits.
inline QString recordsDisagree(const Sti &document)
{
    const int count = document.count();
    if (count > 0 && !document.picture(0).KeyFrame)
        return QStringLiteral("picture 0 is no key frame");
    for (int i = 0; i < count; ++i) {
        const StiPicture &picture = document.picture(i);
        if (!picture.HasAnimationRecord)
            return QStringLiteral("picture %1 has no record").arg(i);
        int length = 0;
        if (picture.KeyFrame) {
            length = 1;
            while (i + length < count && !document.picture(i + length).KeyFrame)
                ++length;
        }
        const int recorded = picture.AnimationRecord[AnimationRecords::GroupLengthByte];
        if (recorded != length)
            return QStringLiteral("picture %1 records group length %2, not %3")
                .arg(i)
                .arg(recorded)
                .arg(length);
    }
    return QString();
}

// The file as a string: per picture its colour (0 for a blank one), 'K' after
// a key frame, and the owner of its record (byte 0), e.g. "1K1 2.2 ...".
inline QString describe(const Sti &document)
{
    QStringList parts;
    for (int i = 0; i < document.count(); ++i) {
        const StiPicture &picture = document.picture(i);
        const QImage *bitmap = const_cast<StiPicture &>(picture).GetBitmap();
        const int colour = bitmap ? bitmap->constScanLine(0)[0] : -1;
        parts << QString::number(colour) + (picture.KeyFrame ? QStringLiteral("K") : QString()) +
                     QString::number(picture.AnimationRecord[0]);
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace animationfixture
