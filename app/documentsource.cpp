/*
 * Opens a document either from a plain file or from an entry inside a game library, and presents
 * both as one QIODevice. The constructor works out which kind the path is and sets a provisional
 * name. open() then creates the device: a QFile, or a QBuffer holding the entry's bytes. For an
 * entry it also replaces the name with the library's own spelling. device() is usable only after
 * open() returned true, and errorDetails() depends on what open() left behind.
 */
#include "app/documentsource.h"
#include "app/messages.h"
#include "app/paths.h"
#include "slf/entryreference.h"
#include "slf/library.h"
#include "sti/stiheader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

DocumentSource::DocumentSource(const QString &path) : m_path(path)
{
    QString library;
    QString entry;
    // m_entry records whether the path splits into a library part and an entry name.
    m_entry = Slf::splitEntryReference(path, library, entry);
    // Only the library part is made absolute; the entry name stays as given until open() reads it.
    m_fileName = m_entry ? Slf::entryReference(QFileInfo(library).absoluteFilePath(), entry)
                         : QFileInfo(path).absoluteFilePath();
}

DocumentSource::~DocumentSource() = default;

bool DocumentSource::open()
{
    if (!m_entry) {
        auto file = std::make_unique<QFile>(m_path);
        // Only regular files: a read of a pipe or a device may wait for ever.
        if (!QFileInfo(m_path).isFile() || !file->open(QIODevice::ReadOnly))
            return false;
        m_device = std::move(file);
        return true;
    }
    const Slf::ReferencedEntry entry = Slf::readReferencedEntry(m_path);
    // Any outcome other than Read fails. A missing entry gets a reason naming both library and
    // entry; other failures keep the reader's own error.
    if (entry.outcome != Slf::ReferencedEntry::Read) {
        m_error = entry.outcome == Slf::ReferencedEntry::NoSuchEntry
                      ? missingEntryReason(entry.libraryPath, entry.entryPath)
                      : entry.error;
        return false;
    }
    // The entry goes by the library's own spelling of its path.
    m_fileName =
        Slf::entryReference(QFileInfo(entry.libraryPath).absoluteFilePath(), entry.entryPath);
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(entry.bytes);
    buffer->open(QIODevice::ReadOnly);
    m_device = std::move(buffer);
    return true;
}

QString DocumentSource::errorDetails() const
{
    // For a plain file, m_device holds a QFile only after a successful open. A failed open
    // therefore falls through to a description built from the path alone.
    if (m_entry)
        return fileErrorDetails(m_path, m_error);
    if (const auto *file = qobject_cast<const QFile *>(m_device.get()))
        return fileErrorDetails(*file);
    return openErrorDetails(m_path);
}

QString missingEntryReason(const QString &library, const QString &entry)
{
    return QCoreApplication::translate("GameLibrary", "%1 enthält keinen Eintrag %2")
        .arg(library, entry);
}

QString documentCaptionName(const QString &fileName)
{
    QString library;
    QString entry;
    if (!Slf::splitEntryReference(fileName, library, entry))
        return FileNamePart(fileName);
    // The backslash joins library and entry whatever the platform.
    return FileNamePart(library).toUpper() + QLatin1Char('\\') + entry;
}
