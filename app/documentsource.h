#pragma once
// Where a document is read from: a file, or an entry of a game library named
// "LIB.slf:ENTRY" (see slf/entryreference.h), read like a file.

#include "sti/stikind.h"

#include <QString>
#include <cstdint>
#include <memory>

class QIODevice;

class DocumentSource
{
public:
    explicit DocumentSource(const QString &path);
    ~DocumentSource();

    // False when it cannot be read; errorDetails() then says why.
    bool open();
    QIODevice &device() { return *m_device; }
    // The name the document goes by: the absolute file path, or the entry
    // reference with the library's absolute path.
    QString fileName() const { return m_fileName; }
    // The informative text of an error box: the file and the reason.
    QString errorDetails() const;

private:
    QString m_path;
    QString m_fileName;
    QString m_error;
    bool m_entry = false;
    std::unique_ptr<QIODevice> m_device;
};

// How the caption names a document: its file name, or for a library entry
// the library's file name in capitals and the entry ("EDITOR.SLF\ADDROOM.STI").
QString documentCaptionName(const QString &fileName);

// The reason given when a library holds no entry of that name.
QString missingEntryReason(const QString &library, const QString &entry);

// The open dialog's filter: STI files and game libraries.
QString documentOpenFilter();
