/*
 * Carries out the slf subcommands. runLibraryCommand checks options and operands and then
 * dispatches to listing, extraction, packing or replacement. Each path appends readable failures
 * to one list, which is printed after the normal output. Extraction writes the chosen entries into
 * a folder and, for a full extraction without failures, writes the manifest beside them. Packing
 * reads that manifest back, or scans the folder for .sti files, and hands serialised records and
 * data to Slf::writeLibrary. Failures are collected rather than returned at once, so one bad entry
 * does not stop the others.
 */
#include "librarycommands.h"
#include "librarymanifest.h"

#include "slf/entrypath.h"
#include "slf/entryreference.h"
#include "slf/library.h"
#include "slf/librarywriter.h"
#include "sti/atomicfile.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>
#include <algorithm>

namespace Cli {

namespace {

// Entries that are not current go under this folder, each in a subfolder named by its zero-padded
// table index. Several old versions of one path therefore do not collide.
const QString OldEntriesFolder = QStringLiteral("library.old");

bool writeFile(const QString &path, const QByteArray &bytes, QString &error)
{
    // Succeeds only when the whole buffer was written; the atomic write keeps a partly written
    // file from replacing the target.
    return Slf::writeAtomically(
        path, [&](QIODevice &out) { return out.write(bytes) == bytes.size(); }, error);
}

bool readFile(const QString &path, QByteArray &bytes, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1 (%2)").arg(path, file.errorString());
        return false;
    }
    bytes = file.readAll();
    return true;
}

// Turns Qt's milliseconds since 1970 into FILETIME 100 ns ticks by adding the same 1970 offset
// that librarymanifest.cpp uses and multiplying by 10000. For example, 1970-01-01T00:00:00Z gives
// 11644473600000 × 10000 = 116444736000000000. Times before the offset clamp to 0.
std::uint64_t fileTime(const QDateTime &time)
{
    constexpr std::int64_t EpochOffsetMs = 11'644'473'600'000LL;
    return std::uint64_t(std::max<std::int64_t>(0, time.toMSecsSinceEpoch() + EpochOffsetMs)) *
           10000u;
}

// '*' and '?' match across folders too, so "*.sti" takes every sprite.
QRegularExpression wildcard(const QString &pattern)
{
    // The pattern is normalised like the entry paths it is matched against, so separators compare
    // equal. Every other character is escaped, so "*.sti" becomes the anchored expression .*\.sti.
    QString expression;
    for (const QChar c : Slf::normalisedEntryPath(pattern))
        expression += c == QLatin1Char('*')   ? QStringLiteral(".*")
                      : c == QLatin1Char('?') ? QStringLiteral(".")
                                              : QRegularExpression::escape(c);
    return QRegularExpression(QRegularExpression::anchoredPattern(expression),
                              QRegularExpression::CaseInsensitiveOption);
}

void list(const QString &libraryPath, QTextStream &out, QStringList &failures)
{
    Slf::Library library;
    // A library that cannot be opened adds its reason and is skipped, so the other libraries on
    // the command line are still listed.
    if (!library.open(libraryPath)) {
        failures << library.errorString();
        return;
    }
    const Slf::LibraryIndex &index = library.index();
    const Slf::LibraryHeader &h = index.header();
    out << libraryPath << ": library " << QString::fromLatin1(h.name) << ", path \""
        << QString::fromLatin1(h.path) << "\", " << index.count() << " entries, " << h.currentCount
        << " current\n";
    // Old entries are still listed, tagged with their raw state.
    for (int i = 0; i < index.count(); ++i) {
        const Slf::EntryRecord r = index.entry(i);
        out << "  " << qSetFieldWidth(10) << r.length << qSetFieldWidth(0) << "  "
            << fileTimeText(r.time) << "  " << index.path(i)
            << (index.isCurrent(i) ? QString() : QStringLiteral("  (old, state %1)").arg(r.state))
            << '\n';
    }
}

int replace(const QString &libraryPath, const QString &entry, const QString &file, QTextStream &out,
            QStringList &failures)
{
    Slf::Library library;
    QByteArray bytes;
    QString error;
    if (!library.open(libraryPath)) {
        failures << library.errorString();
    } else if (!readFile(file, bytes, error)) {
        failures << error;
    } else {
        // find() gives a negative index when the path is absent, which turns the replacement into
        // an add.
        const int index = library.index().find(entry);
        if (index >= 0 ? library.replace(index, bytes) : library.add(entry, bytes))
            out << libraryPath << ": " << (index >= 0 ? "replaced " : "added ") << entry << " ("
                << bytes.size() << " bytes)\n";
        else
            failures << library.errorString();
    }
    return failures.isEmpty() ? 0 : 1;
}

// Where entry index of the library goes in the extracted folder; empty with
// reason when nowhere.
QString extractedFile(const Slf::LibraryIndex &index, int i, QString &reason)
{
    // extractionPath leaves the result empty and sets reason for entry paths it refuses.
    const QString relative = Slf::extractionPath(index.path(i), reason);
    if (relative.isEmpty())
        return {};
    // The comparison ignores case, so an entry named LIBRARY.JSON at the top level is also
    // refused.
    if (relative.compare(QLatin1String(LibraryManifestName), Qt::CaseInsensitive) == 0) {
        reason = QStringLiteral("%1 would overwrite the folder's index").arg(relative);
        return {};
    }
    // Old entry 7 with relative path a/b.sti goes to library.old/00007/a/b.sti.
    return index.isCurrent(i) ? relative
                              : QStringLiteral("%1/%2/%3")
                                    .arg(OldEntriesFolder)
                                    .arg(i, 5, 10, QLatin1Char('0'))
                                    .arg(relative);
}

} // namespace

void extractLibrary(const QString &libraryPath, const QString &folder, const QString &pattern,
                    QStringList &failures)
{
    Slf::Library library;
    if (!library.open(libraryPath)) {
        failures << library.errorString();
        return;
    }
    const QDir dir(folder);
    // mkpath(".") creates the folder and its parents, and it succeeds when the folder already
    // exists.
    if (!dir.mkpath(QStringLiteral("."))) {
        failures << QStringLiteral("%1: cannot create the folder").arg(folder);
        return;
    }
    const QRegularExpression wanted = wildcard(pattern);
    const Slf::LibraryIndex &index = library.index();
    LibraryManifest manifest;
    manifest.header = index.header();
    manifest.unused = Slf::unusedHeaderBytes(index.headerBytes());
    // Only failures added by this call decide later whether the manifest is written.
    const qsizetype failedBefore = failures.size();

    // First every entry's place and bytes (slices of the mapped library)...
    struct Extraction
    {
        QString target;
        QByteArray bytes;
    };
    std::vector<Extraction> extractions;
    QSet<QString> taken; // without regard to case, as the game compares paths
    QSet<QString> folders;
    for (int i = 0; i < index.count(); ++i) {
        // With a pattern, only current entries that match are taken. Without one, every entry is
        // taken, old ones included.
        if (!pattern.isEmpty() &&
            (!index.isCurrent(i) ||
             !wanted.match(Slf::normalisedEntryPath(index.path(i))).hasMatch()))
            continue;
        const QString where = QStringLiteral("%1: entry %2").arg(libraryPath).arg(i);
        QString reason;
        const QString file = extractedFile(index, i, reason);
        Extraction e{dir.filePath(file), {}};
        if (file.isEmpty()) {
            failures << QStringLiteral("%1: %2; not extracted").arg(where, reason);
            continue;
        }
        // Duplicates are detected on the lower-cased relative path; the first entry with a path
        // keeps it, and later ones are reported.
        if (taken.contains(file.toLower())) {
            failures << QStringLiteral("%1: %2 is in the library twice; not extracted again")
                            .arg(where, index.path(i));
            continue;
        }
        const QString targetFolder = QFileInfo(e.target).path();
        // The folders set avoids calling mkpath again for entries that share a folder.
        if (!folders.contains(targetFolder) && !QDir().mkpath(targetFolder)) {
            failures << QStringLiteral("%1: cannot create the folder for %2").arg(where, file);
            continue;
        }
        folders.insert(targetFolder);
        // The entry is added to the manifest only after its bytes are read, so the manifest lists
        // exactly the files queued for writing.
        if (!library.read(i, e.bytes)) {
            failures << library.errorString();
            continue;
        }
        taken.insert(file.toLower());
        // The raw record is kept so that the bytes outside its fields can be written to the
        // manifest and restored on packing.
        const QByteArray record = index.recordBytes(i);
        manifest.entries.push_back(
            {Slf::parseRecord(record), Slf::unusedRecordBytes(record), file});
        extractions.push_back(std::move(e));
    }

    // ...then the files together, so that they share one wait for the disk.
    std::vector<AtomicFile::Contents> files;
    files.reserve(extractions.size());
    for (const Extraction &e : extractions)
        files.push_back({e.target, e.bytes});
    // writeAll returns one reason per file in the same order, empty for each file that was
    // written.
    const std::vector<QString> reasons = AtomicFile::writeAll(files);
    for (std::size_t i = 0; i < reasons.size(); ++i)
        if (!reasons[i].isEmpty())
            failures << QStringLiteral("%1: cannot write (%2)").arg(files[i].path, reasons[i]);

    // A partial extraction is no library to pack again.
    QString reason;
    // The manifest is written only for a full extraction and only when no entry failed.
    if (pattern.isEmpty() && failures.size() == failedBefore &&
        !writeFile(dir.filePath(QLatin1String(LibraryManifestName)),
                   libraryManifestToJson(manifest), reason))
        failures << reason;
}

bool packLibrary(const QString &folder, const QString &libraryPath, const QString &name,
                 const QString &path, QString &error)
{
    const QDir dir(folder);
    if (!dir.exists()) {
        error = QStringLiteral("%1: no such folder").arg(folder);
        return false;
    }
    LibraryManifest manifest;
    const QString manifestPath = dir.filePath(QLatin1String(LibraryManifestName));
    // With a manifest, its entries give the order and the records. Without one, a fresh header and
    // records are built from the .sti files found.
    if (QFileInfo::exists(manifestPath)) {
        QByteArray json;
        if (!readFile(manifestPath, json, error))
            return false;
        if (!libraryManifestFromJson(json, manifest, error)) {
            error = QStringLiteral("%1: %2").arg(manifestPath, error);
            return false;
        }
    } else {
        manifest.header.name = QFileInfo(libraryPath).fileName().toLatin1();
        // The iterator's paths start with the folder as given, which
        // relativeFilePath() takes apart only when both are absolute.
        QDirIterator it(dir.absolutePath(), {QStringLiteral("*.sti")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = QDir(dir.absolutePath()).relativeFilePath(it.next());
            LibraryManifestEntry e;
            e.file = file;
            // Entry paths use backslashes, so tiles/a.sti becomes tiles\a.sti.
            e.record.path = QString(file).replace(QLatin1Char('/'), QLatin1Char('\\')).toLatin1();
            e.record.time = fileTime(it.fileInfo().lastModified());
            // The header flag is set as soon as any file lies in a subfolder.
            manifest.header.containsSubdirectories |= file.contains(QLatin1Char('/'));
            manifest.entries.push_back(e);
        }
        // Sorting ignores case, so the table order does not depend on the order the iterator walks
        // the disk.
        std::sort(manifest.entries.begin(), manifest.entries.end(),
                  [](const LibraryManifestEntry &a, const LibraryManifestEntry &b) {
                      return a.file.compare(b.file, Qt::CaseInsensitive) < 0;
                  });
    }
    if (!name.isEmpty())
        manifest.header.name = name.toLatin1();
    if (!path.isEmpty())
        manifest.header.path =
            (path.endsWith(QLatin1Char('\\')) ? path : path + QLatin1Char('\\')).toLatin1();

    std::vector<Slf::PlannedEntry> entries;
    entries.reserve(manifest.entries.size());
    for (const LibraryManifestEntry &e : manifest.entries) {
        QString reason;
        // Names taken from a manifest pass the same check as extraction. The first refused name
        // stops packing before any library is written.
        const QString file = Slf::extractionPath(e.file, reason);
        if (file.isEmpty()) {
            error = QStringLiteral("%1: %2").arg(folder, reason);
            return false;
        }
        // The record is serialised together with its unused bytes, and the entry's data comes from
        // the file it names.
        Slf::PlannedEntry planned{Slf::serialiseRecord(e.record, e.unused), {}};
        if (!readFile(dir.filePath(file), planned.data, error))
            return false;
        entries.push_back(std::move(planned));
    }
    return Slf::writeLibrary(libraryPath, Slf::serialiseHeader(manifest.header, manifest.unused),
                             entries, error);
}

int runLibraryCommand(QStringList operands, const QStringList &options, QTextStream &out,
                      QTextStream &err, QString &usageProblem)
{
    // operands is taken by value, so takeFirst leaves the caller's list intact.
    const QString command = operands.isEmpty() ? QString() : operands.takeFirst();
    QString name;
    QString path;
    // Only pack accepts options. Each later problem overwrites usageProblem, so one message is
    // reported.
    for (const QString &o : options) {
        if (command == QLatin1String("pack") && o.startsWith(QLatin1String("--name=")))
            name = o.mid(7);
        else if (command == QLatin1String("pack") && o.startsWith(QLatin1String("--path=")))
            path = o.mid(7);
        else
            usageProblem = QStringLiteral("unknown option %1").arg(o);
    }
    if (command == QLatin1String("list") && operands.isEmpty())
        usageProblem = QStringLiteral("slf list needs at least one LIB");
    else if (command == QLatin1String("extract") && operands.size() != 2 && operands.size() != 3)
        usageProblem = QStringLiteral("slf extract needs LIB DIR [PATTERN]");
    else if (command == QLatin1String("pack") && operands.size() != 2)
        usageProblem = QStringLiteral("slf pack needs DIR LIB");
    else if (command == QLatin1String("replace") && operands.size() != 3)
        usageProblem = QStringLiteral("slf replace needs LIB ENTRY FILE");
    else if (!QStringList{"list", "extract", "pack", "replace"}.contains(command))
        usageProblem = QStringLiteral("slf needs list, extract, pack or replace");
    // Exit code 2 marks a wrong command line, while 1 marks failures while running.
    if (!usageProblem.isEmpty())
        return 2;

    QStringList failures;
    if (command == QLatin1String("list")) {
        for (const QString &library : std::as_const(operands))
            list(library, out, failures);
    } else if (command == QLatin1String("extract")) {
        extractLibrary(operands[0], operands[1], operands.value(2), failures);
    } else if (command == QLatin1String("pack")) {
        QString error;
        if (!packLibrary(operands[0], operands[1], name, path, error))
            failures << error;
    } else {
        replace(operands[0], operands[1], operands[2], out, failures);
    }
    // out is flushed before the failures are written, so the normal output comes first when both
    // streams reach one terminal.
    out.flush();
    for (const QString &f : std::as_const(failures))
        err << "varnelo-cli: " << f << '\n';
    err.flush();
    return failures.isEmpty() ? 0 : 1;
}

} // namespace Cli
