#include "manifest.h"

#include "sti/sti.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <optional>

namespace Cli {

namespace {

const QString FormatName = QStringLiteral("varnelo-sti-export");
constexpr int FormatVersion = 1;

template <std::size_t N> QString toHex(const std::array<std::uint8_t, N> &bytes)
{
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(N)).toHex());
}

// Reads fields of one JSON object, remembering the first problem.
class Reader
{
public:
    Reader(const QJsonObject &object, QString where, QString &error)
        : m_object(object), m_where(std::move(where)), m_error(error)
    {
    }

    bool failed() const { return !m_error.isEmpty(); }

    qint64 integer(const char *key, qint64 min, qint64 max, std::optional<qint64> fallback = {})
    {
        if (failed())
            return 0;
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined() && fallback)
            return *fallback;
        // The range comes first: converting a number beyond 64 bits (or NaN)
        // to an integer is undefined.
        const double d = v.toDouble(std::numeric_limits<double>::quiet_NaN());
        if (!v.isDouble() || !(d >= double(min) && d <= double(max)) || d != std::trunc(d)) {
            fail(QStringLiteral("\"%1\" must be a whole number from %2 to %3")
                     .arg(QLatin1String(key))
                     .arg(min)
                     .arg(max));
            return 0;
        }
        return qint64(d);
    }

    bool boolean(const char *key, bool fallback)
    {
        if (failed())
            return false;
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined())
            return fallback;
        if (!v.isBool())
            fail(QStringLiteral("\"%1\" must be true or false").arg(QLatin1String(key)));
        return v.toBool();
    }

    QString string(const char *key, bool required)
    {
        if (failed())
            return {};
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined() && !required)
            return {};
        if (!v.isString() || v.toString().isEmpty()) {
            fail(QStringLiteral("\"%1\" must be a file name").arg(QLatin1String(key)));
            return {};
        }
        return v.toString();
    }

    // A hex string of exactly N bytes; absent is allowed when !required.
    template <std::size_t N>
    bool bytes(const char *key, std::array<std::uint8_t, N> &out, bool required)
    {
        if (failed())
            return false;
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined() && !required)
            return false;
        const QByteArray text = v.toString().toLatin1();
        const QByteArray decoded = QByteArray::fromHex(text);
        bool hexOnly =
            std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(uchar(c)); });
        if (!v.isString() || !hexOnly || text.size() != qsizetype(2 * N)) {
            fail(QStringLiteral("\"%1\" must be %2 bytes written as %3 hexadecimal digits")
                     .arg(QLatin1String(key))
                     .arg(N)
                     .arg(2 * N));
            return false;
        }
        std::copy(decoded.begin(), decoded.end(), out.begin());
        return true;
    }

    // A list of [x, y] pairs of picture coordinates; absent is an empty list.
    StiCodec::LiteralZeros places(const char *key)
    {
        StiCodec::LiteralZeros out;
        if (failed())
            return out;
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined())
            return out;
        const auto bad = [&] {
            fail(QStringLiteral("\"%1\" must be a list of [x, y] pairs of whole numbers from 0 "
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
            if (!(x >= 0 && y >= 0 && x < MaxPictureSide && y < MaxPictureSide) ||
                x != double(int(x)) || y != double(int(y)))
                return bad();
            out.push_back(StiCodec::packPlace(int(x), int(y)));
        }
        return out;
    }

    void fail(const QString &what)
    {
        if (!failed())
            m_error = m_where.isEmpty() ? what : m_where + QStringLiteral(": ") + what;
    }

private:
    QJsonObject m_object;
    QString m_where;
    QString &m_error;
};

} // namespace

QByteArray manifestToJson(const Manifest &manifest)
{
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
        if (!p.file.isEmpty())
            o.insert("file", p.file);
        o.insert("width", p.width);
        o.insert("height", p.height);
        o.insert("offsetX", p.offsetX);
        o.insert("offsetY", p.offsetY);
        o.insert("keyFrame", p.keyFrame);
        if (p.hasRecord)
            o.insert("record", toHex(p.record));
        if (!p.literalZeros.empty()) {
            QJsonArray places;
            for (const std::uint32_t place : p.literalZeros)
                places.append(QJsonArray{StiCodec::placeColumn(place), StiCodec::placeRow(place)});
            o.insert("literalZeros", places);
        }
        pictures.append(o);
    }
    QJsonObject root{
        {"format", FormatName}, {"version", FormatVersion}, {"typeCode", qint64(manifest.typeCode)},
        {"header", header},     {"pictures", pictures},
    };
    if (!manifest.palette.isEmpty())
        root.insert("palette", manifest.palette);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool manifestFromJson(const QByteArray &json, Manifest &manifest, QString &error)
{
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
    Reader top(root, QString(), error);
    if (root.value("format").toString() != FormatName) {
        top.fail(QStringLiteral("\"format\" must be \"%1\"").arg(FormatName));
        return false;
    }
    top.integer("version", FormatVersion, FormatVersion);
    manifest.typeCode = std::uint32_t(top.integer("typeCode", 0, 0xFFFFFFFFll));
    if (top.failed())
        return false;
    const bool singlePage = manifest.typeCode == SinglePage;

    if (!root.value("header").isObject()) {
        top.fail(QStringLiteral("\"header\" must be an object"));
        return false;
    }
    Reader header(root.value("header").toObject(), QStringLiteral("header"), error);
    manifest.preserved4 = std::uint32_t(header.integer("preserved4", 0, 0xFFFFFFFFll));
    manifest.preserved12 = std::uint32_t(header.integer("preserved12", 0, 0xFFFFFFFFll));
    manifest.fileHeight = std::int16_t(header.integer("height", -32768, 32767));
    manifest.fileWidth = std::int16_t(header.integer("width", -32768, 32767));
    manifest.colourInfo = std::uint32_t(header.integer("colourInfo", 0, 0xFFFFFFFFll));
    header.bytes("tail", manifest.headerTail, true);
    if (header.failed())
        return false;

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
    if (pictures.size() > MaxPictureCount) {
        top.fail(QStringLiteral("%1 pictures are too many: a file holds at most %2")
                     .arg(pictures.size())
                     .arg(MaxPictureCount));
        return false;
    }
    manifest.pictures.clear();
    manifest.pictures.reserve(std::size_t(pictures.size()));
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        const QString where = QStringLiteral("picture %1").arg(i);
        if (!pictures[i].isObject()) {
            top.fail(where + QStringLiteral(" must be an object"));
            return false;
        }
        Reader r(pictures[i].toObject(), where, error);
        ManifestPicture p;
        p.file = r.string("file", false);
        p.width = int(r.integer("width", 0, MaxPictureSide, 0));
        p.height = int(r.integer("height", 0, MaxPictureSide, 0));
        p.offsetX = std::int16_t(r.integer("offsetX", -32768, 32767, 0));
        p.offsetY = std::int16_t(r.integer("offsetY", -32768, 32767, 0));
        p.keyFrame = r.boolean("keyFrame", false);
        p.hasRecord = r.bytes("record", p.record, false);
        p.literalZeros = r.places("literalZeros");
        if (!r.failed() && p.file.isEmpty() && p.width > 0 && p.height > 0)
            r.fail(QStringLiteral("a picture of %1 x %2 pixels needs a \"file\"")
                       .arg(p.width)
                       .arg(p.height));
        if (r.failed())
            return false;
        manifest.pictures.push_back(p);
    }
    return true;
}

} // namespace Cli
