#include "filegroup.h"

#include "exchange.h"

#include "sti/atomicfile.h"

namespace Cli {

namespace {

// A group is written once it holds this many files or bytes: large enough
// that the wait for the disk is shared, small enough to bound the memory.
constexpr std::size_t FilesPerGroup = 256;
constexpr qsizetype BytesPerGroup = 32 << 20;

} // namespace

bool FileGroup::add(const QString &path, QByteArray bytes, QString &error)
{
    m_bytes += bytes.size();
    m_paths.push_back(path);
    m_contents.push_back(std::move(bytes));
    return (m_paths.size() < FilesPerGroup && m_bytes < BytesPerGroup) || flush(error);
}

bool FileGroup::flush(QString &error)
{
    std::vector<AtomicFile::Contents> files;
    files.reserve(m_paths.size());
    for (std::size_t i = 0; i < m_paths.size(); ++i)
        files.push_back({m_paths[i], m_contents[i]});
    const std::vector<QString> reasons = AtomicFile::writeAll(files);
    bool ok = true;
    for (std::size_t i = 0; i < reasons.size() && ok; ++i) {
        if (!reasons[i].isEmpty()) {
            error = cannotWrite(m_paths[i], reasons[i]);
            ok = false;
        }
    }
    m_paths.clear();
    m_contents.clear();
    m_bytes = 0;
    return ok;
}

} // namespace Cli
