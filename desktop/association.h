#pragma once
// Registers the program as the handler of STI files for the current user, or
// removes that registration again. On Windows these are the per-user class
// keys ".sti" and "Varnelo"; elsewhere the freedesktop form: a desktop entry,
// an STI MIME type and the user's default application for that type. The
// folders follow XDG_CONFIG_HOME and XDG_DATA_HOME, so tests can point them at
// temporary folders.

#include <QCoreApplication>
#include <QString>

class FileAssociation
{
    Q_DECLARE_TR_FUNCTIONS(FileAssociation)

public:
    // The texts the registration shows: the file type's description and the
    // caption of the "open" verb (texts 9 and 10 of the message table).
    FileAssociation(const QString &typeDescription, const QString &openVerb);

    struct Result
    {
        bool ok = true;
        QString error;  // a user-readable text when ok is false
        QString reason; // the system's reason for the failure, when it gave one
    };

    // True when STI files open with this program by default.
    bool isRegistered() const;
    // Makes executablePath the default program for STI files. Writes every
    // part even when another program held the type; parts written before a
    // failure stay.
    Result registerProgram(const QString &executablePath);
    // Removes what registerProgram wrote; parts that are missing are skipped.
    Result unregister();

    // Freedesktop names, also used by the installation.
    static QString mimeType();        // "application/x-sti"
    static QString desktopFileName(); // "varnelo.desktop"

#ifndef Q_OS_WIN
    // Where the files of the freedesktop registration live.
    static QString mimeAppsListPath();
    static QString desktopEntryPath();
    static QString mimePackagePath();
    // The Exec= value of the desktop entry that starts executablePath with
    // the file as its one argument.
    static QString execLine(const QString &executablePath);
#endif

private:
    QString m_typeDescription;
    QString m_openVerb;
};
