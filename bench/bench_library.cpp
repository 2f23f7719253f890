// Game libraries, each row a ratio (see ratio.h): opening the index of a
// library of 20,000 entries against reading its entry table alone, and
// extracting the sample library against copying its bytes into one file
// through the same writer.

#include "cli/commands.h"
#include "cli/librarycommands.h"
#include "ratio.h"
#include "samplefiles.h"
#include "slf/library.h"
#include "slf/librarywriter.h"
#include "sti/atomicfile.h"
#include "sti/sti.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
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

// 20,000 entries, each a sprite file of one picture of 2 x 1 pixels.
QString manySpritesLibrary()
{
    static QString path;
    if (!path.isEmpty())
        return path;
    Sti sprite;
    sprite.New(MultiPage);
    QImage pixels(2, 1, QImage::Format_Indexed8);
    pixels.setColorCount(256);
    pixels.fill(7);
    sprite.append(StiPicture(&sprite.Header, pixels));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    sprite.Save(buffer);
    const QByteArray bytes = buffer.data();
    std::vector<Slf::PlannedEntry> entries;
    for (int i = 0; i < ManyEntries; ++i) {
        Slf::EntryRecord r;
        r.path = QStringLiteral("TILES\\SET%1\\PIECE%2.STI").arg(i / 100).arg(i).toLatin1();
        entries.push_back({Slf::serialiseRecord(r), bytes});
    }
    Slf::LibraryHeader header;
    header.name = "SPRITES.SLF";
    path = workDir().filePath(QStringLiteral("sprites.slf"));
    QString error;
    if (!Slf::writeLibrary(path, Slf::serialiseHeader(header, QByteArray(Slf::HeaderSize, '\0')),
                           entries, error))
        path.clear();
    return path;
}

QString sampleLibrary()
{
    const QString sample = samplePath(QStringLiteral("editor.slf"));
    return QFile::exists(sample) ? sample : QString();
}

// The reference for the index: reading the entry table and nothing else.
void readEntryTable(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    file.seek(file.size() - qint64(ManyEntries) * Slf::RecordSize);
    benchmark::DoNotOptimize(file.read(qint64(ManyEntries) * Slf::RecordSize));
}

// Opening the index over the library's mapping; ratio 0.5 or more means no
// more than twice the cost of reading the table.
void BM_OpenIndex(benchmark::State &state)
{
    const QString path = manyEntriesLibrary();
    measureRatio(
        state,
        [&] {
            Slf::Library library;
            if (!library.open(path) || library.count() != ManyEntries)
                state.SkipWithError(qPrintable(library.errorString()));
            benchmark::DoNotOptimize(library.count());
        },
        [&] { readEntryTable(path); });
}
BENCHMARK(BM_OpenIndex)->Unit(benchmark::kMicrosecond);

// The index read through the file instead of over its mapping.
void BM_ReadIndexThroughFile(benchmark::State &state)
{
    const QString path = manyEntriesLibrary();
    measureRatio(
        state,
        [&] {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            Slf::LibraryIndex index;
            QString error;
            if (!index.read(file, path, error))
                state.SkipWithError(qPrintable(error));
            benchmark::DoNotOptimize(index.count());
        },
        [&] { readEntryTable(path); });
}
BENCHMARK(BM_ReadIndexThroughFile)->Unit(benchmark::kMicrosecond);

// Opening the library, which reads its index.
void openIndex(benchmark::State &state, const QString &path)
{
    Slf::Library library;
    if (!library.open(path))
        state.SkipWithError(qPrintable(library.errorString()));
    benchmark::DoNotOptimize(library.count());
}

void runInfo(benchmark::State &state, const QString &path)
{
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    if (Cli::run({QStringLiteral("varnelo-cli"), QStringLiteral("info"), path}, outStream,
                 errStream) != Cli::Success)
        state.SkipWithError(qPrintable(err));
    benchmark::DoNotOptimize(out);
}

// Opens the library and reads each entry's bytes once, one byte per page.
void touchEveryEntry(benchmark::State &state, const QString &path)
{
    constexpr qsizetype Page = 4096;
    Slf::Library library;
    if (!library.open(path))
        state.SkipWithError(qPrintable(library.errorString()));
    library.willReadAll();
    unsigned sum = 0;
    QByteArray bytes;
    for (int i = 0; i < library.count(); ++i) {
        if (!library.read(i, bytes) || bytes.isEmpty())
            continue;
        for (qsizetype at = 0; at < bytes.size(); at += Page)
            sum += std::uint8_t(bytes[at]);
        sum += std::uint8_t(bytes.back());
    }
    benchmark::DoNotOptimize(sum);
}

using LibraryWork = void (*)(benchmark::State &, const QString &);

// Times measured against reference on the library of 20,000 sprites.
void onSpritesLibrary(benchmark::State &state, LibraryWork measured, LibraryWork reference)
{
    const QString path = manySpritesLibrary();
    if (path.isEmpty()) {
        state.SkipWithError("cannot write the library");
        return;
    }
    measureRatio(
        state, [&] { measured(state, path); }, [&] { reference(state, path); });
}

// info of every sprite of a library of 20,000 entries (each read from the
// library's mapping once, its pictures listed) against opening the library's
// index; ratio 0.5 or more: info takes at most twice the index read. Where
// touching a page for the first time is dear, BM_TouchEveryEntry shows that
// no reader of every entry can get there, and BM_InfoOverTouch what info adds.
void BM_InfoManyEntries(benchmark::State &state)
{
    onSpritesLibrary(state, runInfo, openIndex);
}
BENCHMARK(BM_InfoManyEntries)->Unit(benchmark::kMillisecond);

// The floor under info of a library: opening it and touching each entry's
// bytes once (one read per page), against opening it. On a machine where the
// first touch of a mapped page is dear (a virtual machine that fills its own
// page tables on demand) this alone costs a multiple of the index read, since
// the entries take several times the pages of the index.
void BM_TouchEveryEntry(benchmark::State &state)
{
    onSpritesLibrary(state, touchEveryEntry, openIndex);
}
BENCHMARK(BM_TouchEveryEntry)->Unit(benchmark::kMillisecond);

// info of the same library against that floor: what info does beyond
// reaching every entry's bytes; ratio 0.5 or more: at most twice the floor.
void BM_InfoOverTouch(benchmark::State &state)
{
    onSpritesLibrary(state, runInfo, touchEveryEntry);
}
BENCHMARK(BM_InfoOverTouch)->Unit(benchmark::kMillisecond);

// Extracting every entry of the sample library against copying its bytes into
// one file through the same writer; ratio 0.5 or more is the goal. Argument 1:
// into a new folder and a new file each time, as extraction mostly goes;
// argument 0: over the files of the run before, which on some file systems
// costs a wait per replaced file.
void BM_ExtractSample(benchmark::State &state)
{
    const QString sample = sampleLibrary();
    if (sample.isEmpty()) {
        state.SkipWithError("editor.slf is not there");
        return;
    }
    const bool fresh = state.range(0) != 0;
    int run = 0;
    const auto target = [&](const QString &name) {
        return workDir().filePath(fresh ? name + QString::number(run) : name);
    };
    measureRatio(
        state,
        [&] {
            ++run;
            QStringList failures;
            Cli::extractLibrary(sample, target(QStringLiteral("extracted")), QString(), failures);
            if (!failures.isEmpty())
                state.SkipWithError(qPrintable(failures.first()));
        },
        [&] {
            QFile file(sample);
            file.open(QIODevice::ReadOnly);
            QString reason;
            if (!AtomicFile::write(target(QStringLiteral("copy.slf")), file.readAll(), &reason))
                state.SkipWithError(qPrintable(reason));
        });
    state.SetBytesProcessed(state.iterations() * QFileInfo(sample).size());
}
BENCHMARK(BM_ExtractSample)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
