/*
 * Turns command operands into Source records and reads their STI bytes. expandSources opens each
 * library once, shares it through a shared_ptr among the sources of its current .sti entries and
 * takes each entry's bytes as it goes. Other operands become sources through sourceFor and are
 * resolved only when loaded. loadSti and loadOutline then take bytes from a library source, from
 * the entry a LIB.slf:ENTRY reference names, or from a file on disk, and report failures with the
 * same messages.
 */
#include "source.h"

#include "slf/entryreference.h"
#include "slf/library.h"
#include "sti/sti.h"
#include "sti/stioutline.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace Cli {

namespace {

QString baseNameOf(const QString &path)
{
    return QFileInfo(path).completeBaseName();
}

// As baseNameOf for a library entry's path, whose folders are separated by
// backslashes: without a QFileInfo, which a library of many entries feels.
QString entryBaseName(const QString &entryPath)
{
    // Both separators are looked for, so "DATA\TILES\GRASS.STI" and "data/grass.sti" each give the
    // part after the last one; with neither, lastIndexOf gives -1 and the name starts at 0.
    const qsizetype nameStart = std::max(entryPath.lastIndexOf(QLatin1Char('\\')),
                                         entryPath.lastIndexOf(QLatin1Char('/'))) +
                                1;
    const QStringView name = QStringView(entryPath).mid(nameStart);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Only the last dot is cut: "A.B.STI" becomes "A.B", as completeBaseName gives for a file.
    return (dot < 0 ? name : name.left(dot)).toString();
}

bool isLibrary(const QString &operand)
{
    // Both must hold: a name in library form that is not a regular file is handled as a single
    // source.
    return Slf::isLibraryPath(operand) && QFileInfo(operand).isFile();
}

const QString NotSti =
    QStringLiteral("not a readable STI file (wrong magic, no pictures, or cut short)");

} // namespace

Source sourceFor(const QString &operand)
{
    Source source;
    source.name = operand;
    QString library;
    QString entry;
    source.isEntry = Slf::splitEntryReference(operand, library, entry);
    source.baseName = source.isEntry ? entryBaseName(entry) : baseNameOf(QDir::cleanPath(operand));
    return source;
}

std::vector<Source> expandSources(const QStringList &operands, QStringList &failures)
{
    std::vector<Source> sources;
    for (const QString &operand : operands) {
        if (!isLibrary(operand)) {
            sources.push_back(sourceFor(operand));
            continue;
        }
        auto library = std::make_shared<Slf::Library>();
        // A library that cannot be opened goes into failures and is skipped; the remaining
        // operands are still expanded.
        if (!library->open(operand)) {
            failures << library->errorString();
            continue;
        }
        library->willReadAll();
        const Slf::LibraryIndex &index = library->index();
        for (int i = 0; i < index.count(); ++i) {
            // Only entries the index marks current are taken, and of those only paths ending in
            // .sti, in any letter case.
            if (!index.isCurrent(i))
                continue;
            const QString path = index.path(i);
            if (!path.endsWith(QLatin1String(".sti"), Qt::CaseInsensitive))
                continue;
            Source source;
            source.name = Slf::entryReference(operand, path);
            source.baseName = entryBaseName(path);
            source.isEntry = true;
            // Over the mapped library the bytes are a view, not a copy.
            if (!library->read(i, source.bytes)) {
                failures << library->errorString();
                continue;
            }
            // Each source holds the library, so the viewed bytes stay valid after this function
            // returns.
            source.library = library;
            sources.push_back(std::move(source));
        }
    }
    return sources;
}

namespace {

// A library entry's bytes: the view expandSources took, or the entry that
// LIB.slf:ENTRY names.
bool entryBytes(const Source &source, QByteArray &bytes, QString &error)
{
    // Sources from expandSources carry their library and bytes; a reference made by sourceFor has
    // none and is read here.
    if (source.library) {
        bytes = source.bytes;
        return true;
    }
    Slf::ReferencedEntry entry = Slf::readReferencedEntry(source.name);
    if (entry.outcome != Slf::ReferencedEntry::Read) {
        error = entry.outcome == Slf::ReferencedEntry::NoSuchEntry
                    ? QStringLiteral("%1 holds no entry %2").arg(entry.libraryPath, entry.entryPath)
                    : entry.error;
        return false;
    }
    bytes = std::move(entry.bytes);
    return true;
}

bool openFile(const Source &source, QFile &file, QString &error)
{
    // A folder is refused with its own reason before any open is tried.
    const bool folder = QFileInfo(source.name).isDir();
    if (folder || !file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot open the file (%1)")
                    .arg(folder ? QStringLiteral("it is a folder") : file.errorString());
        return false;
    }
    return true;
}

} // namespace

bool loadSti(const Source &source, Sti &document, QString &error)
{
    if (source.isEntry) {
        QByteArray bytes;
        if (!entryBytes(source, bytes, error))
            return false;
        // The bytes are wrapped in a read-only buffer so Sti::Load reads an entry as it reads a
        // file.
        QBuffer buffer(&bytes);
        if (!buffer.open(QIODevice::ReadOnly) || !document.Load(buffer)) {
            error = NotSti;
            return false;
        }
        return true;
    }
    QFile file(source.name);
    if (!openFile(source, file, error))
        return false;
    if (!document.Load(file)) {
        error = NotSti;
        return false;
    }
    return true;
}

bool loadOutline(const Source &source, StiOutline &outline, QString &error)
{
    QByteArray bytes;
    if (source.isEntry) {
        if (!entryBytes(source, bytes, error))
            return false;
    } else {
        QFile file(source.name);
        if (!openFile(source, file, error))
            return false;
        // Sti::Load needs random access and refuses a pipe or a device.
        if (!file.isSequential())
            bytes = file.readAll();
    }
    // For a pipe or device bytes stay empty, so the outline is read from no data.
    if (!outline.read(bytes)) {
        error = NotSti;
        return false;
    }
    return true;
}

} // namespace Cli
