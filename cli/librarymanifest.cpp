/*
 * Converts a LibraryManifest to and from library.json text, and FILETIME values to and from
 * readable UTC text. Writing puts every header and record field in the JSON, with unused bytes as
 * hex only when present. Reading checks the format name and version first, then the header through
 * a JsonReader labelled "header", then each entry through one labelled with its index. All readers
 * share the caller's error string, so reading stops at the first bad field and the message says
 * where it was.
 */
#include "librarymanifest.h"
#include "jsonreader.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace Cli {

namespace {

const QString FormatName = QStringLiteral("varnelo-slf-extract");
constexpr int FormatVersion = 1;
// FILETIME counts 100 ns ticks, so one second is ten million of them.
constexpr std::int64_t TicksPerSecond = 10'000'000;
// Seconds from 1601-01-01 to 1970-01-01.
constexpr std::int64_t EpochOffset = 11'644'473'600LL;

QString latin1(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes);
}

// Library strings are Latin-1 bytes below 256 of them, without NUL.
bool toLatin1(JsonReader &r, const char *key, QByteArray &out)
{
    // Reading back the Latin-1 bytes catches characters above 255, which toLatin1 would replace.
    // Rejecting sizes of StringSize or more leaves room for the terminating NUL in the fixed
    // field.
    const QString text = r.text(key);
    out = text.toLatin1();
    if (!r.failed() &&
        (QString::fromLatin1(out) != text || out.size() >= Slf::StringSize || out.contains('\0')))
        r.fail(QStringLiteral("\"%1\" must be Latin-1 text of at most %2 characters")
                   .arg(QLatin1String(key))
                   .arg(Slf::StringSize - 1));
    return !r.failed();
}

} // namespace

QString fileTimeText(std::uint64_t ticks)
{
    // Integer division drops the sub-second ticks, which are appended below as seven digits. Ticks
    // 116444736000000005 print as 1970-01-01T00:00:00.0000005Z.
    const auto seconds = std::int64_t(ticks / TicksPerSecond);
    const QDateTime time = QDateTime::fromSecsSinceEpoch(seconds - EpochOffset, Qt::UTC);
    // Years beyond 9999 do not fit the four-digit form, so the decimal count is written instead,
    // and parseFileTime accepts it back.
    if (!time.isValid() || time.date().year() > 9999)
        return QString::number(ticks);
    return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
           QStringLiteral(".%1Z").arg(ticks % TicksPerSecond, 7, 10, QLatin1Char('0'));
}

bool parseFileTime(const QString &text, std::uint64_t &ticks)
{
    bool ok = false;
    // A plain decimal tick count is tried first. It covers times written as numbers and any value
    // the date form cannot show.
    ticks = text.toULongLong(&ok);
    if (ok)
        return true;
    static const QRegularExpression form(
        QStringLiteral("^(\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d)\\.(\\d{7})Z$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return false;
    QDateTime time = QDateTime::fromString(m.captured(1), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    // Without the UTC spec the text would be read as local time, and the ticks would shift by the
    // zone offset.
    time.setTimeSpec(Qt::UTC);
    // Times before 1601 would give negative ticks, which the unsigned count cannot hold.
    if (!time.isValid() || time.toSecsSinceEpoch() < -EpochOffset)
        return false;
    // For 1970-01-01T00:00:00.0000005Z: (0 + 11644473600) × 10000000 + 5 = 116444736000000005.
    ticks = std::uint64_t(time.toSecsSinceEpoch() + EpochOffset) * TicksPerSecond +
            m.captured(2).toULongLong();
    return true;
}

QByteArray libraryManifestToJson(const LibraryManifest &manifest)
{
    const Slf::LibraryHeader &h = manifest.header;
    QJsonObject header{{"name", latin1(h.name)},
                       {"path", latin1(h.path)},
                       {"sort", h.sort},
                       {"version", h.version},
                       {"containsSubdirectories", h.containsSubdirectories},
                       {"reserved", qint64(h.reserved)}};
    // Unused bytes are written only when present, matching the rule that the array is empty when
    // all of them are zero.
    if (!manifest.unused.isEmpty())
        header.insert("unused", QString::fromLatin1(manifest.unused.toHex()));
    QJsonArray entries;
    for (const LibraryManifestEntry &e : manifest.entries) {
        QJsonObject o{{"path", latin1(e.record.path)}, {"file", e.file},
                      {"state", e.record.state},       {"time", fileTimeText(e.record.time)},
                      {"reserved", e.record.reserved}, {"reserved2", e.record.reserved2}};
        if (!e.unused.isEmpty())
            o.insert("unused", QString::fromLatin1(e.unused.toHex()));
        entries.append(o);
    }
    const QJsonObject root{{"format", FormatName},
                           {"version", FormatVersion},
                           {"header", header},
                           {"entries", entries}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool libraryManifestFromJson(const QByteArray &json, LibraryManifest &manifest, QString &error)
{
    error.clear();
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        error = QStringLiteral("not a JSON object (%1 at byte %2)")
                    .arg(parseError.errorString())
                    .arg(parseError.offset);
        return false;
    }
    const QJsonObject root = document.object();
    JsonReader top(root, QString(), error);
    // A missing or non-string format reads as an empty string and so fails the check.
    if (root.value("format").toString() != FormatName)
        top.fail(QStringLiteral("\"format\" must be \"%1\"").arg(FormatName));
    // min and max are both FormatVersion, so only that exact version is accepted.
    top.integer("version", FormatVersion, FormatVersion);
    if (!top.failed() && !root.value("header").isObject())
        top.fail(QStringLiteral("\"header\" must be an object"));
    if (!top.failed() && !root.value("entries").isArray())
        top.fail(QStringLiteral("\"entries\" must be a list"));
    if (top.failed())
        return false;

    // The top-level checks passed, so error is still empty here, and the header reader starts
    // clean.
    JsonReader header(root.value("header").toObject(), QStringLiteral("header"), error);
    Slf::LibraryHeader &h = manifest.header;
    toLatin1(header, "name", h.name);
    toLatin1(header, "path", h.path);
    h.sort = std::uint16_t(header.integer("sort", 0, 0xFFFF));
    h.version = std::uint16_t(header.integer("version", 0, 0xFFFF));
    h.containsSubdirectories = std::uint8_t(header.integer("containsSubdirectories", 0, 0xFF));
    h.reserved = std::int32_t(header.integer("reserved", std::numeric_limits<std::int32_t>::min(),
                                             std::numeric_limits<std::int32_t>::max()));
    manifest.unused = header.hex("unused", Slf::HeaderSize);
    if (header.failed())
        return false;

    const QJsonArray entries = root.value("entries").toArray();
    manifest.entries.clear();
    manifest.entries.reserve(std::size_t(entries.size()));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // A non-object entry gives an empty object here. The fail below then turns every later
        // read of that entry into a no-op.
        JsonReader r(entries[i].toObject(), QStringLiteral("entry %1").arg(i), error);
        if (!entries[i].isObject())
            r.fail(QStringLiteral("must be an object"));
        LibraryManifestEntry e;
        toLatin1(r, "path", e.record.path);
        e.file = r.string("file", true);
        e.record.state = std::uint8_t(r.integer("state", 0, 0xFF));
        const QString time = r.text("time");
        if (!r.failed() && !parseFileTime(time, e.record.time))
            r.fail(QStringLiteral("\"time\" must be a UTC time like "
                                  "2005-09-30T14:06:16.0000000Z or a FILETIME count"));
        // The reserved fields default to 0 when absent; all other entry fields are required.
        e.record.reserved = std::uint8_t(r.integer("reserved", 0, 0xFF, 0));
        e.record.reserved2 = std::uint16_t(r.integer("reserved2", 0, 0xFFFF, 0));
        e.unused = r.hex("unused", Slf::RecordSize);
        // Reading stops at the first bad entry, leaving manifest.entries with only the entries
        // before it.
        if (r.failed())
            return false;
        manifest.entries.push_back(std::move(e));
    }
    return true;
}

} // namespace Cli
