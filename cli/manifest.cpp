/*
 * Converts a Manifest to and from the JSON written beside an exported STI file. manifestToJson
 * writes every kept header field and each picture's size, offsets and key-frame flag, and adds
 * file, record, literal zeros, palette and damage only when they are present. manifestFromJson
 * checks the format name and version first, then the header, then the palette, then each picture
 * in turn. It reads through JsonReader objects that are each given the caller's error string, and
 * returns at the first failure. Damage text is written but never read back.
 */
#include "manifest.h"
#include "jsonreader.h"

#include "sti/sti.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace Cli {

namespace {

// Reading accepts only this name and this version: the version is read with both bounds equal to
// FormatVersion.
const QString FormatName = QStringLiteral("varnelo-sti-export");
constexpr int FormatVersion = 1;

// Renders a fixed-size byte array as lowercase hexadecimal, two characters per byte, so the
// 16-byte record becomes 32 characters and the 34-byte header tail 68.
template <std::size_t N> QString toHex(const std::array<std::uint8_t, N> &bytes)
{
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(N)).toHex());
}

// A list of [x, y] pairs of picture coordinates; absent is an empty list.
StiCodec::LiteralZeros places(JsonReader &r, const char *key)
{
    StiCodec::LiteralZeros out;
    // Once an earlier field has failed, nothing more is read, so that failure's message stays the
    // one reported.
    if (r.failed())
        return out;
    const QJsonValue v = r.value(key);
    if (v.isUndefined())
        return out;
    // Any malformed entry records the error and returns an empty list, dropping pairs already
    // gathered.
    const auto bad = [&] {
        r.fail(QStringLiteral("\"%1\" must be a list of [x, y] pairs of whole numbers from 0 "
                              "to %2")
                   .arg(QLatin1String(key))
                   .arg(MaxPictureSide - 1));
        return StiCodec::LiteralZeros();
    };
    if (!v.isArray())
        return bad();
    for (const QJsonValue &pair : v.toArray()) {
        const QJsonArray xy = pair.toArray();
        if (!pair.isArray() || xy.size() != 2 || !xy[0].isDouble() || !xy[1].isDouble())
            return bad();
        const double x = xy[0].toDouble(), y = xy[1].toDouble();
        // The range test comes first, so int(x) only sees values below MaxPictureSide; the int
        // round trip then rejects fractions: [3.5, 2] fails, [3, 2] is packed.
        if (!(x >= 0 && y >= 0 && x < MaxPictureSide && y < MaxPictureSide) ||
            x != double(int(x)) || y != double(int(y)))
            return bad();
        // Stored packed; manifestToJson unpacks each place with placeColumn and placeRow back into
        // [x, y].
        out.push_back(StiCodec::packPlace(int(x), int(y)));
    }
    return out;
}

} // namespace

QByteArray manifestToJson(const Manifest &manifest)
{
    // The 32-bit fields go in as qint64 so that the whole unsigned range, up to 4294967295, is
    // written as a positive number.
    QJsonObject header{
        {"preserved4", qint64(manifest.preserved4)},
        {"preserved12", qint64(manifest.preserved12)},
        {"height", manifest.fileHeight},
        {"width", manifest.fileWidth},
        {"colourInfo", qint64(manifest.colourInfo)},
        {"tail", toHex(manifest.headerTail)},
    };
    QJsonArray pictures;
    for (const ManifestPicture &p : manifest.pictures) {
        QJsonObject o;
        // A picture without pixels has no file, so the key is left out rather than written empty.
        if (!p.file.isEmpty())
            o.insert("file", p.file);
        o.insert("width", p.width);
        o.insert("height", p.height);
        o.insert("offsetX", p.offsetX);
        o.insert("offsetY", p.offsetY);
        o.insert("keyFrame", p.keyFrame);
        if (p.hasRecord)
            o.insert("record", toHex(p.record));
        // Literal zeros appear only when there are any; places() reads an absent key as an empty
        // list, so the round trip keeps them.
        if (!p.literalZeros.empty()) {
            QJsonArray places;
            for (const std::uint32_t place : p.literalZeros)
                places.append(QJsonArray{StiCodec::placeColumn(place), StiCodec::placeRow(place)});
            o.insert("literalZeros", places);
        }
        if (!p.damage.isEmpty())
            o.insert("damage", p.damage);
        pictures.append(o);
    }
    QJsonObject root{
        {"format", FormatName}, {"version", FormatVersion}, {"typeCode", qint64(manifest.typeCode)},
        {"header", header},     {"pictures", pictures},
    };
    if (!manifest.palette.isEmpty())
        root.insert("palette", manifest.palette);
    if (!manifest.damage.isEmpty())
        root.insert("damage", manifest.damage);
    // Indented output keeps the manifest readable for a person who edits it.
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool manifestFromJson(const QByteArray &json, Manifest &manifest, QString &error)
{
    // Cleared first so no message from an earlier call remains in error.
    error.clear();
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        error = QStringLiteral("not valid JSON (%1 at byte %2)")
                    .arg(parseError.errorString())
                    .arg(parseError.offset);
        return false;
    }
    if (!document.isObject()) {
        error = QStringLiteral("not valid JSON: the top level must be an object");
        return false;
    }
    const QJsonObject root = document.object();
    JsonReader top(root, QString(), error);
    // The format name is checked before anything else, so JSON of some other kind is refused with
    // this message rather than a complaint about some missing field.
    if (root.value("format").toString() != FormatName) {
        top.fail(QStringLiteral("\"format\" must be \"%1\"").arg(FormatName));
        return false;
    }
    top.integer("version", FormatVersion, FormatVersion);
    // The bounds span the unsigned 32-bit range, so the cast cannot wrap.
    manifest.typeCode = std::uint32_t(top.integer("typeCode", 0, 0xFFFFFFFFll));
    if (top.failed())
        return false;
    // The single-page type code (4, as the message below says) makes the palette optional and
    // allows exactly one picture.
    const bool singlePage = manifest.typeCode == SinglePage;

    if (!root.value("header").isObject()) {
        top.fail(QStringLiteral("\"header\" must be an object"));
        return false;
    }
    JsonReader header(root.value("header").toObject(), QStringLiteral("header"), error);
    manifest.preserved4 = std::uint32_t(header.integer("preserved4", 0, 0xFFFFFFFFll));
    manifest.preserved12 = std::uint32_t(header.integer("preserved12", 0, 0xFFFFFFFFll));
    // Height and width are signed 16-bit fields; the bounds keep the narrowing cast exact.
    manifest.fileHeight = std::int16_t(header.integer("height", -32768, 32767));
    manifest.fileWidth = std::int16_t(header.integer("width", -32768, 32767));
    manifest.colourInfo = std::uint32_t(header.integer("colourInfo", 0, 0xFFFFFFFFll));
    // The third argument is true here and false for a picture's record, which may be absent and
    // sets hasRecord.
    header.bytes("tail", manifest.headerTail, true);
    if (header.failed())
        return false;

    // A palette file name is required unless the file is a single page.
    manifest.palette = top.string("palette", !singlePage);
    if (top.failed())
        return false;

    const QJsonValue list = root.value("pictures");
    if (!list.isArray()) {
        top.fail(QStringLiteral("\"pictures\" must be a list"));
        return false;
    }
    const QJsonArray pictures = list.toArray();
    if (pictures.isEmpty()) {
        top.fail(QStringLiteral("\"pictures\" is empty: a file holds at least one picture"));
        return false;
    }
    if (singlePage && pictures.size() != 1) {
        top.fail(QStringLiteral("a single page (type code 4) holds exactly one picture, not %1")
                     .arg(pictures.size()));
        return false;
    }
    // Checked after the single-page rule, so a single page with two pictures is refused with that
    // rule's message.
    if (pictures.size() > MaxPictureCount) {
        top.fail(QStringLiteral("%1 pictures are too many: a file holds at most %2")
                     .arg(pictures.size())
                     .arg(MaxPictureCount));
        return false;
    }
    manifest.pictures.clear();
    manifest.pictures.reserve(std::size_t(pictures.size()));
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        // Messages name pictures counting from 0, by their place in the list.
        const QString where = QStringLiteral("picture %1").arg(i);
        if (!pictures[i].isObject()) {
            top.fail(where + QStringLiteral(" must be an object"));
            return false;
        }
        JsonReader r(pictures[i].toObject(), where, error);
        ManifestPicture p;
        p.file = r.string("file", false);
        // Width and height default to 0 when absent and may be at most MaxPictureSide.
        p.width = int(r.integer("width", 0, MaxPictureSide, 0));
        p.height = int(r.integer("height", 0, MaxPictureSide, 0));
        p.offsetX = std::int16_t(r.integer("offsetX", -32768, 32767, 0));
        p.offsetY = std::int16_t(r.integer("offsetY", -32768, 32767, 0));
        p.keyFrame = r.boolean("keyFrame", false);
        p.hasRecord = r.bytes("record", p.record, false);
        p.literalZeros = places(r, "literalZeros");
        // Only a picture with pixels needs a file: 32 x 0 may leave it out, 32 x 16 may not.
        if (!r.failed() && p.file.isEmpty() && p.width > 0 && p.height > 0)
            r.fail(QStringLiteral("a picture of %1 x %2 pixels needs a \"file\"")
                       .arg(p.width)
                       .arg(p.height));
        if (r.failed())
            return false;
        // A picture is appended only after all its fields pass; if a later one fails, pictures
        // keeps those checked so far.
        manifest.pictures.push_back(p);
    }
    return true;
}

} // namespace Cli
