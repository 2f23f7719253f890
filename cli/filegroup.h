#pragma once
// Files written in groups through AtomicFile::writeAll: one wait for the disk
// per group instead of one per file, with the same guarantee for each file
// (an older file is replaced only once its successor is on the disk).

#include <QByteArray>
#include <QString>
#include <vector>

namespace Cli {

class FileGroup
{
public:
    // Keeps the file until the group is full, then writes the group. False
    // with the error of the first file that failed, in the order added.
    bool add(const QString &path, QByteArray bytes, QString &error);
    // Writes what is kept.
    bool flush(QString &error);

private:
    std::vector<QString> m_paths;
    std::vector<QByteArray> m_contents;
    qsizetype m_bytes = 0;
};

} // namespace Cli
