#include "source.h"

#include "slf/entryreference.h"
#include "slf/library.h"
#include "sti/sti.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Cli {

namespace {

QString baseNameOf(const QString &path)
{
    return QFileInfo(path).completeBaseName();
}

bool isLibrary(const QString &operand)
{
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
    source.baseName =
        baseNameOf(source.isEntry ? Slf::normalisedEntryPath(entry) : QDir::cleanPath(operand));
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
        if (!library->open(operand)) {
            failures << library->errorString();
            continue;
        }
        const Slf::LibraryIndex &index = library->index();
        for (int i = 0; i < index.count(); ++i) {
            if (!index.isCurrent(i))
                continue;
            const QString path = index.path(i);
            if (!path.endsWith(QLatin1String(".sti"), Qt::CaseInsensitive))
                continue;
            Source source;
            source.name = Slf::entryReference(operand, path);
            source.baseName = baseNameOf(Slf::normalisedEntryPath(path));
            source.isEntry = true;
            // Over the mapped library the bytes are a view, not a copy.
            if (!library->read(i, source.bytes)) {
                failures << library->errorString();
                continue;
            }
            source.library = library;
            sources.push_back(std::move(source));
        }
    }
    return sources;
}

bool loadSti(const Source &source, Sti &document, QString &error)
{
    QByteArray bytes = source.bytes;
    if (source.isEntry && !source.library) {
        Slf::ReferencedEntry entry = Slf::readReferencedEntry(source.name);
        if (entry.outcome != Slf::ReferencedEntry::Read) {
            error =
                entry.outcome == Slf::ReferencedEntry::NoSuchEntry
                    ? QStringLiteral("%1 holds no entry %2").arg(entry.libraryPath, entry.entryPath)
                    : entry.error;
            return false;
        }
        bytes = std::move(entry.bytes);
    }
    if (source.isEntry) {
        QBuffer buffer(&bytes);
        if (!buffer.open(QIODevice::ReadOnly) || !document.Load(buffer)) {
            error = NotSti;
            return false;
        }
        return true;
    }
    QFile file(source.name);
    const bool folder = QFileInfo(source.name).isDir();
    if (folder || !file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot open the file (%1)")
                    .arg(folder ? QStringLiteral("it is a folder") : file.errorString());
        return false;
    }
    if (!document.Load(file)) {
        error = NotSti;
        return false;
    }
    return true;
}

} // namespace Cli
