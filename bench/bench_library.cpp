// Game libraries: opening the index of a library of 20,000 entries against
// reading its entry table alone, and extracting the sample library against
// copying its bytes into one file through the same writer.

#include "cli/librarycommands.h"
#include "slf/library.h"
#include "slf/librarywriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <benchmark/benchmark.h>

namespace {

constexpr int ManyEntries = 20000;

QTemporaryDir &workDir()
{
    static QTemporaryDir dir;
    return dir;
}

// 20,000 entries of 64 bytes each, paths in folders as real libraries have.
QString manyEntriesLibrary()
{
    static QString path;
    if (!path.isEmpty())
        return path;
    QByteArray header(Slf::HeaderSize, '\0');
    header.replace(0, 8, "MANY.SLF");
    qToLittleEndian(std::int32_t(ManyEntries), header.data() + 512);
    qToLittleEndian(std::int32_t(ManyEntries), header.data() + 516);
    QByteArray data;
    QByteArray table;
    for (int i = 0; i < ManyEntries; ++i) {
        Slf::EntryRecord r;
        r.path = QStringLiteral("TILES\\SET%1\\PIECE%2.STI").arg(i / 100).arg(i).toLatin1();
        r.offset = std::uint32_t(Slf::HeaderSize + data.size());
        r.length = 64;
        data += QByteArray(64, char(i));
        table += Slf::serialiseRecord(r);
    }
    path = workDir().filePath(QStringLiteral("many.slf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(header + data + table) < 0)
        path.clear();
    return path;
}

QString sampleLibrary()
{
    const QString sample =
        qEnvironmentVariable("VARNELO_SAMPLES", QStringLiteral("../shared/samples")) +
        QStringLiteral("/editor.slf");
    return QFile::exists(sample) ? sample : QString();
}

void BM_ReadEntryTable(benchmark::State &state)
{
    const QString path = manyEntriesLibrary();
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        file.seek(file.size() - qint64(ManyEntries) * Slf::RecordSize);
        benchmark::DoNotOptimize(file.read(qint64(ManyEntries) * Slf::RecordSize));
    }
}
BENCHMARK(BM_ReadEntryTable)->Unit(benchmark::kMicrosecond);

void BM_OpenIndex(benchmark::State &state)
{
    const QString path = manyEntriesLibrary();
    for (auto _ : state) {
        Slf::Library library;
        if (!library.open(path) || library.count() != ManyEntries)
            state.SkipWithError(qPrintable(library.errorString()));
        benchmark::DoNotOptimize(library.count());
    }
}
BENCHMARK(BM_OpenIndex)->Unit(benchmark::kMicrosecond);

// The index read through the file instead of over its mapping.
void BM_ReadIndexThroughFile(benchmark::State &state)
{
    const QString path = manyEntriesLibrary();
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        Slf::LibraryIndex index;
        QString error;
        if (!index.read(file, path, error))
            state.SkipWithError(qPrintable(error));
        benchmark::DoNotOptimize(index.count());
    }
}
BENCHMARK(BM_ReadIndexThroughFile)->Unit(benchmark::kMicrosecond);

void BM_CopySampleBytes(benchmark::State &state)
{
    const QString sample = sampleLibrary();
    if (sample.isEmpty()) {
        state.SkipWithError("editor.slf is not there");
        return;
    }
    const QString target = workDir().filePath(QStringLiteral("copy.slf"));
    for (auto _ : state) {
        QFile file(sample);
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        QString error;
        if (!Slf::writeAtomically(
                target, [&](QIODevice &out) { return out.write(bytes) == bytes.size(); }, error))
            state.SkipWithError(qPrintable(error));
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(sample).size());
}
BENCHMARK(BM_CopySampleBytes)->Unit(benchmark::kMillisecond);

void BM_ExtractSample(benchmark::State &state)
{
    const QString sample = sampleLibrary();
    if (sample.isEmpty()) {
        state.SkipWithError("editor.slf is not there");
        return;
    }
    const QString folder = workDir().filePath(QStringLiteral("extracted"));
    for (auto _ : state) {
        QStringList failures;
        Cli::extractLibrary(sample, folder, QString(), failures);
        if (!failures.isEmpty())
            state.SkipWithError(qPrintable(failures.first()));
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(sample).size());
}
BENCHMARK(BM_ExtractSample)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
