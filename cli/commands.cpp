/*
 * Runs the command-line tool. run splits the arguments into operands, valued options and plain
 * flags, checks which options belong to which command, and hands off to info, export, import,
 * palette, sheet, gif or the library commands. A Context carries the output streams and a sticky
 * failure flag, so one file's failure is reported and the rest still run. The result is 0 when
 * nothing failed, 1 when something failed and 2 for a wrong command line. Export and import run
 * their sources on a Workers pool with a Progress display, and outcomes are reported in the order
 * of the sources.
 */
#include "commands.h"
#include "damagetext.h"
#include "exchange.h"
#include "heapsettings.h"
#include "librarycommands.h"
#include "picturelist.h"
#include "progress.h"
#include "source.h"
#include "spritesheet.h"
#include "workers.h"

#include "colour/palettefiles.h"
#include "slf/entrypath.h"
#include "sti/animatedgif.h"
#include "sti/atomicfile.h"
#include "sti/sti.h"
#include "sti/stikind.h"
#include "sti/stioutline.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <algorithm>
#include <charconv>
#include <functional>
#include <optional>

namespace Cli {

namespace {

// Printed to out for help, and to err after each command-line problem.
const char Usage[] =
    "Usage:\n"
    "  varnelo-cli info [--json] FILE...\n"
    "      Kind, header size and pictures of each STI file, and what is damaged.\n"
    "  varnelo-cli export [--bmp] [--strict] [--compression N] [-j N] FILE DIR\n"
    "      Every picture as PNG (BMP with --bmp), the palette as palette.act and\n"
    "      manifest.json into DIR. With several FILEs, each goes to DIR/<name>.\n"
    "      Damaged pictures are written as they decode, with a warning; --strict\n"
    "      refuses a damaged file instead.\n"
    "      --compression N: PNG compression from 0 (none, fastest) to 9\n"
    "      (smallest, slowest); 1 unless given.\n"
    "  varnelo-cli import [-j N] DIR OUT.sti\n"
    "      Builds an STI file from a folder laid out as export writes it, or\n"
    "      from a sheet's JSON (SHEET.json in place of DIR). With several DIRs,\n"
    "      OUT is a folder and each becomes OUT/<folder name>.sti.\n"
    "  -j N: export and import convert files and pictures on N cores at once\n"
    "      (every core unless given; -j 1 converts one picture after another).\n"
    "      Files and messages are the same whatever N. On a terminal a progress\n"
    "      line shows the pictures done.\n"
    "  varnelo-cli palette [--format=stp|col|act] FILE OUT\n"
    "      The palette of an indexed STI file, in the format of OUT's extension\n"
    "      (.stp, .col, .act). With several FILEs, OUT is a folder and each\n"
    "      becomes OUT/<name>.<format> (act unless --format says otherwise).\n"
    "  varnelo-cli sheet [--rows] [--pictures LIST] FILE OUT.png\n"
    "      Every picture of an indexed STI file in one PNG with its palette, in\n"
    "      a grid (a row per group with --rows), and OUT.json beside it: each\n"
    "      picture's place, size and offsets as Aseprite lays out its sheets,\n"
    "      and what import needs to build the file again.\n"
    "  varnelo-cli gif [--group N | --pictures LIST] [--delay MS] FILE OUT.gif\n"
    "      The pictures of an indexed STI file as an animated GIF, each at its\n"
    "      offset, index 0 transparent: all of them, or group N (counting from 0;\n"
    "      a key frame starts a group), MS milliseconds each (100 unless given).\n"
    "  --pictures LIST: only the pictures of LIST, numbers counting from 0 as\n"
    "      info lists them and ranges, e.g. 0-3,7,10-12; they keep the file's\n"
    "      order, each once. The JSON of a sheet of some pictures has nothing\n"
    "      for import, which builds files from sheets of every picture only.\n"
    "  varnelo-cli slf list LIB...\n"
    "      The entries of game libraries (.slf): size, time, path.\n"
    "  varnelo-cli slf extract LIB DIR [PATTERN]\n"
    "      The entries (those matching PATTERN, e.g. '*.sti') as files into DIR;\n"
    "      without PATTERN also library.json, from which pack rebuilds LIB.\n"
    "  varnelo-cli slf pack [--name=NAME] [--path=PATH] DIR LIB\n"
    "      A library from DIR: from its library.json, else its .sti files.\n"
    "  varnelo-cli slf replace LIB ENTRY FILE\n"
    "      Puts FILE into LIB as ENTRY (added when LIB has none).\n"
    "info, export, sheet and gif also take LIB.slf:ENTRY, and LIB.slf for all its STI entries.\n"
    "Exit code: 0 when everything worked, 1 when a file failed (the others are\n"
    "still processed), 2 for a wrong command line.\n";

QString kindName(std::uint32_t typeCode)
{
    // A type code the tool does not know still gets a name, prefixed "other, read as" so the
    // reader sees it was treated as a known kind.
    return isKnownStiKind(typeCode) ? stiKindName(typeCode)
                                    : QStringLiteral("other, read as ") + stiKindName(typeCode);
}

// PNG compression unless --compression says otherwise: zlib's fastest level,
// whose files are a little larger than those of its default (6).
constexpr int DefaultPngLevel = 1;

// Once failed is set it stays set, so result gives SomeFailed even when later files succeed.
struct Context
{
    QTextStream &out;
    QTextStream &err;
    bool failed = false;
    Progress *progress = nullptr;

    void fail(const QString &what, const QString &reason)
    {
        warn(what, reason);
        failed = true;
    }
    // A message that does not make the run fail.
    void warn(const QString &what, const QString &message)
    {
        const QString line =
            QStringLiteral("varnelo-cli: %1: %2").arg(Slf::printableName(what), message);
        // While a progress display is running, messages pass through it instead of being written
        // straight to err.
        if (progress)
            progress->message(line);
        else
            err << line << Qt::endl;
    }
    int usage(const QString &problem)
    {
        // Every usage problem ends the run at once with UsageError and prints the whole usage text
        // after the problem.
        err << "varnelo-cli: " << problem << "\n\n" << Usage;
        err.flush();
        return UsageError;
    }
    int result() const { return failed ? SomeFailed : Success; }
};

// A damaged picture carries "damage", saying what is wrong with it; an
// animation whose records overlapped its pixels "recordsDamage".
QJsonObject describe(const QString &path, const StiOutline &outline)
{
    const StiHeader &h = outline.header();
    QJsonArray pictures;
    for (int i = 0; i < outline.count(); ++i) {
        const StiOutline::Picture &p = outline.picture(i);
        QJsonObject picture{{"index", i},
                            {"width", p.width},
                            {"height", p.height},
                            {"offsetX", p.offsetX},
                            {"offsetY", p.offsetY},
                            {"keyFrame", p.keyFrame},
                            {"literalZeros", qint64(outline.literalZeroCount(i))}};
        // A picture carries a damage key only when it has any damage, so a clean file's JSON has
        // none.
        if (const StiDamage::Picture damage = StiDamage::ofPicture(outline, i); damage.any())
            picture.insert("damage", damageText(damage, p.width, p.height));
        pictures.append(picture);
    }
    QJsonObject file{{"file", path},
                     {"typeCode", qint64(h.TypeCode)},
                     {"kind", kindName(h.TypeCode)},
                     {"height", h.FileHeight},
                     {"width", h.FileWidth},
                     {"pictureCount", outline.count()},
                     {"pictures", pictures}};
    if (outline.recordsOverlapData())
        file.insert("recordsDamage", overlappingRecordsText());
    return file;
}

// Library entries and whole libraries become one source per STI entry.
std::vector<Source> expandSources(Context &c, const QStringList &operands)
{
    QStringList failures;
    // A library that cannot be expanded fails under the name "library", and the run goes on with
    // whatever sources were expanded.
    std::vector<Source> expanded = Cli::expandSources(operands, failures);
    for (const QString &f : std::as_const(failures))
        c.fail(QStringLiteral("library"), f);
    return expanded;
}

void appendNumber(QString &text, std::int64_t number)
{
    // 24 characters hold any int64: at most 19 digits and a sign.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    text += QLatin1StringView(digits, end - digits);
}

// The lines info prints for one file, built as text rather than streamed
// number by number: a library of many entries is mostly this.
void appendInfo(QString &text, const QString &path, const StiOutline &outline)
{
    const StiHeader &h = outline.header();
    const int count = outline.count();
    text += path;
    text += QLatin1StringView(": type code ");
    appendNumber(text, h.TypeCode);
    text += QLatin1StringView(" (");
    text += kindName(h.TypeCode);
    text += QLatin1StringView("), header height ");
    appendNumber(text, h.FileHeight);
    text += QLatin1StringView(", width ");
    appendNumber(text, h.FileWidth);
    text += QLatin1StringView(", ");
    appendNumber(text, count);
    text += QLatin1StringView(count == 1 ? " picture\n" : " pictures\n");
    for (int i = 0; i < count; ++i) {
        const StiOutline::Picture &p = outline.picture(i);
        text += QLatin1StringView("  ");
        appendNumber(text, i);
        text += QLatin1StringView(": ");
        appendNumber(text, p.width);
        text += QLatin1StringView(" x ");
        appendNumber(text, p.height);
        text += QLatin1StringView(", offsets ");
        appendNumber(text, p.offsetX);
        text += QLatin1StringView(", ");
        appendNumber(text, p.offsetY);
        if (p.keyFrame)
            text += QLatin1StringView(", key frame");
        // The literal-zero count is listed only when it is not zero.
        if (const std::size_t literalZeros = outline.literalZeroCount(i)) {
            text += QLatin1StringView(", ");
            appendNumber(text, std::int64_t(literalZeros));
            text += QLatin1StringView(literalZeros == 1 ? " literal zero" : " literal zeros");
        }
        text += QLatin1Char('\n');
    }
    const QStringList damage = damageLines(outline);
    if (!damage.isEmpty()) {
        text += QLatin1StringView("  damage:\n");
        for (const QString &line : damage) {
            text += QLatin1StringView("    ");
            text += line;
            text += QLatin1Char('\n');
        }
    }
}

// info reads only what it shows (header, table, animation records) and the
// compressed data for the literal-zero and damage checks; no document is
// built, so a library of many entries lists at the pace of its index.
int info(Context &c, const QStringList &operands, bool json)
{
    const std::vector<Source> sources = expandSources(c, operands);
    QJsonArray all;
    QString text;
    // One outline is reused for every source and refilled by each load.
    StiOutline outline;
    for (const Source &source : sources) {
        QString error;
        if (!loadOutline(source, outline, error)) {
            // What was listed before goes first.
            c.out << text;
            text.clear();
            c.fail(source.name, error);
            continue;
        }
        if (json) {
            all.append(describe(source.name, outline));
            continue;
        }
        appendInfo(text, source.name, outline);
        // Flushed once it passes 65536 characters, so a large library is not held as text all at
        // once.
        if (text.size() > 1 << 16) {
            c.out << text;
            text.clear();
        }
    }
    c.out << text;
    // JSON output is one array printed after all sources; the text buffer stays empty in that
    // mode.
    if (json)
        c.out << QJsonDocument(all).toJson(QJsonDocument::Indented);
    c.out.flush();
    return c.result();
}

// Where each source's result goes: destination itself for one source, else a
// file or folder in it named after the source's base name in a safe form (a
// message says so where that differs). Two sources that would give the same
// result (a/x.sti and b/x.sti both become DIR/x) are refused before anything
// is written, as the second would silently replace the first: nothing then.
std::optional<QStringList> destinationsFor(Context &c, const std::vector<Source> &sources,
                                           const QString &destination, const QString &suffix)
{
    // With one source the destination is used as given, with no name derived and nothing to clash
    // with.
    if (sources.size() == 1)
        return QStringList{destination};
    QStringList destinations;
    QHash<QString, QString> firstSource;
    for (const Source &source : sources) {
        QString note;
        const QString name = Slf::safeFileName(source.baseName, note);
        if (!note.isEmpty())
            c.warn(source.name, note);
        // cleanPath makes spellings such as DIR/./x and DIR/x compare equal in the clash check.
        const QString out = QDir::cleanPath(QDir(destination).filePath(name + suffix));
        const auto earlier = firstSource.constFind(out);
        if (earlier != firstSource.cend()) {
            c.fail(out, QStringLiteral("%1 and %2 would both be written here; nothing was "
                                       "written (give them different names, or run them one "
                                       "at a time)")
                            .arg(*earlier, source.name));
            // The first clash stops the whole command; fail has set the failure flag, so the exit
            // code is 1.
            return std::nullopt;
        }
        firstSource.insert(out, source.name);
        destinations << out;
    }
    return destinations;
}

bool prepareFolder(Context &c, const QString &folder, std::size_t sources)
{
    // A folder is made only for several sources; with one, the destination is the result itself
    // and is left to the converter.
    if (sources > 1 && !QDir(folder).mkpath(QStringLiteral("."))) {
        c.fail(folder, QStringLiteral("cannot create the folder"));
        return false;
    }
    return true;
}

// What converting one source came to: failed with an error, or done, with
// warnings perhaps.
struct Outcome
{
    bool ok = false;
    QString error;
    QStringList warnings;
};

// Converts every source on the batch's threads; warnings and failures are
// reported in the order of the sources, each once its source is done.
void convertAll(Context &c, const Batch &batch, const std::vector<Source> &sources,
                const std::function<Outcome(int index)> &convert)
{
    // Each outcome's warnings come before its failure, all under the source's name.
    batch.workers->inOrder(
        int(sources.size()), 0, [&](int i) { return convert(i); },
        [&](int i, const Outcome &outcome) {
            for (const QString &w : outcome.warnings)
                c.warn(sources[std::size_t(i)].name, w);
            if (!outcome.ok)
                c.fail(sources[std::size_t(i)].name, outcome.error);
            return true;
        });
}

int exportFiles(Context &c, const QStringList &operands, const QString &destination,
                ImageFormat format, const Batch &batch)
{
    const std::vector<Source> sources = expandSources(c, operands);
    const std::optional<QStringList> destinations =
        destinationsFor(c, sources, destination, QString());
    // Nothing is converted when names clash or the folder cannot be made.
    if (!destinations || !prepareFolder(c, destination, sources.size()))
        return c.result();
    convertAll(c, batch, sources, [&](int i) {
        Outcome outcome;
        outcome.ok = exportSti(sources[std::size_t(i)], (*destinations)[i], format, outcome.error,
                               batch, &outcome.warnings);
        return outcome;
    });
    return c.result();
}

int importFolders(Context &c, const QStringList &folders, const QString &destination,
                  const Batch &batch)
{
    std::vector<Source> sources;
    // Import operands are folders or sheet JSON files, not libraries, so they are not expanded.
    for (const QString &folder : folders)
        sources.push_back(sourceFor(folder));
    const std::optional<QStringList> destinations =
        destinationsFor(c, sources, destination, QStringLiteral(".sti"));
    if (!destinations || !prepareFolder(c, destination, sources.size()))
        return c.result();
    convertAll(c, batch, sources, [&](int i) {
        Outcome outcome;
        // Chosen per operand, so one run can mix folders and sheets.
        outcome.ok = isSheetJson(folders[i])
                         ? importSheet(folders[i], (*destinations)[i], outcome.error, batch)
                         : importSti(folders[i], (*destinations)[i], outcome.error, batch);
        return outcome;
    });
    return c.result();
}

int palettes(Context &c, const QStringList &operands, const QString &destination, QString format)
{
    static const QStringList formats{QStringLiteral("stp"), QStringLiteral("col"),
                                     QStringLiteral("act")};
    // With one FILE the format comes from OUT's extension without its dot, lowered, so OUT.ACT
    // gives act.
    if (operands.size() == 1) {
        if (!format.isEmpty())
            return c.usage(QStringLiteral("--format is for several FILEs; for one, the extension "
                                          "of OUT gives the format"));
        format = fileExtension(destination).mid(1).toLower();
        if (!formats.contains(format))
            return c.usage(QStringLiteral("%1: the palette file must end in .stp, .col or .act")
                               .arg(destination));
    } else if (format.isEmpty()) {
        // Several FILEs without --format write .act files.
        format = QStringLiteral("act");
    } else if (!formats.contains(format)) {
        return c.usage(QStringLiteral("--format must be stp, col or act"));
    }
    std::vector<Source> sources;
    for (const QString &operand : operands)
        sources.push_back(sourceFor(operand));
    const std::optional<QStringList> destinations =
        destinationsFor(c, sources, destination, QLatin1Char('.') + format);
    if (!destinations || !prepareFolder(c, destination, sources.size()))
        return c.result();
    // Palettes are written one after another on this thread; the batch's workers are not used.
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const Source &source = sources[i];
        Sti document;
        QString error;
        if (!loadSti(source, document, error)) {
            c.fail(source.name, error);
            continue;
        }
        // Checked after loading because only the header tells a single page apart.
        if (document.Header.isSinglePage()) {
            c.fail(source.name, QStringLiteral("a single page (type code 4) has no palette"));
            continue;
        }
        const QString &out = (*destinations)[qsizetype(i)];
        QString reason;
        if (savePaletteFile(document, out, &reason) != PaletteFileResult::Ok)
            c.fail(source.name, cannotWrite(out, reason));
    }
    return c.result();
}

int spriteSheet(Context &c, const QStringList &operands, SheetLayout layout,
                const std::optional<PictureList> &pictures)
{
    if (operands.size() != 2)
        return c.usage(QStringLiteral("sheet needs one FILE and OUT.png"));
    const Source source = sourceFor(operands[0]);
    QString error;
    // A null picture list means every picture.
    if (!writeSheet(source, operands[1], layout, pictures ? &*pictures : nullptr, error))
        c.fail(source.name, error);
    return c.result();
}

int animatedGif(Context &c, const QStringList &operands, AnimatedGif::Options options,
                const std::optional<PictureList> &pictures)
{
    if (operands.size() != 2)
        return c.usage(QStringLiteral("gif needs one FILE and OUT.gif"));
    const Source source = sourceFor(operands[0]);
    const QString &destination = operands[1];
    Sti document;
    QString error;
    // The list is resolved only after loading, since it needs the picture count; both steps report
    // through the same error text.
    if (!loadSti(source, document, error) ||
        (pictures && !pictures->resolve(document.count(), options.pictures, error))) {
        c.fail(source.name, error);
        return c.result();
    }
    const QByteArray gif = AnimatedGif::encode(document, options, error);
    // An empty encoding is how the encoder reports failure.
    if (gif.isEmpty()) {
        c.fail(source.name, error);
        return c.result();
    }
    QString reason;
    // Written through AtomicFile.
    if (!AtomicFile::write(destination, gif, &reason))
        c.fail(source.name, cannotWrite(destination, reason));
    return c.result();
}

} // namespace

namespace {

// A whole number from low to high, or nothing.
std::optional<int> numberIn(const QString &text, int low, int high)
{
    bool ok = false;
    // toInt fails on text that is not a number or that does not fit an int. With low 1 and high
    // 256, "-j 0" and "-j 300" are both refused.
    const int value = text.toInt(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

// More threads than this only cost memory.
constexpr int MaxJobs = 256;

} // namespace

int run(const QStringList &arguments, QTextStream &out, QTextStream &err, bool terminal)
{
    keepFreedMemory();
    Context c{out, err};
    // The first argument is the program name.
    QStringList args = arguments.mid(1);
    if (args.isEmpty())
        return c.usage(QStringLiteral("no command given"));
    const QString command = args.takeFirst();
    // Help goes to out and succeeds, unlike a usage problem.
    if (command == QLatin1String("--help") || command == QLatin1String("-h") ||
        command == QLatin1String("help")) {
        out << Usage;
        out.flush();
        return Success;
    }

    // Options may stand anywhere after the command; "--" ends them.
    // -j and --compression take their number as the next argument or
    // joined to them (-j4, --compression=1).
    QStringList operands;
    QStringList options;
    std::optional<QString> jobsText;
    std::optional<QString> compressionText;
    std::optional<QString> groupText;
    std::optional<QString> delayText;
    std::optional<QString> picturesText;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // Reads the value either from the option's own text or from the next argument. For -j4 the
        // value is "4", and for --compression=1 the '=' is skipped, giving "1". A bare -j takes
        // the next argument and skips it in the loop. With nothing left the value is empty, which
        // numberIn then refuses.
        const auto valueOf = [&](qsizetype nameLength) {
            if (a.size() > nameLength)
                return a.mid(nameLength + (a.at(nameLength) == QLatin1Char('=') ? 1 : 0));
            return i + 1 < args.size() ? args[++i] : QString();
        };
        if (optionsEnded)
            operands << a;
        else if (a == QLatin1String("--"))
            optionsEnded = true;
        else if (a.startsWith(QLatin1String("-j")))
            jobsText = valueOf(2);
        else if (a == QLatin1String("--compression") ||
                 a.startsWith(QLatin1String("--compression=")))
            compressionText = valueOf(13);
        else if (a == QLatin1String("--group") || a.startsWith(QLatin1String("--group=")))
            groupText = valueOf(7);
        else if (a == QLatin1String("--delay") || a.startsWith(QLatin1String("--delay=")))
            delayText = valueOf(7);
        else if (a == QLatin1String("--pictures") || a.startsWith(QLatin1String("--pictures=")))
            picturesText = valueOf(10);
        else if (a.startsWith(QLatin1String("--")))
            options << a;
        else
            operands << a;
    }
    const bool converts = command == QLatin1String("export") || command == QLatin1String("import");
    // These checks run before any value is parsed, so an option given to the wrong command is
    // reported as misplaced rather than malformed.
    if (jobsText && !converts)
        return c.usage(QStringLiteral("-j belongs to export and import"));
    if (compressionText && command != QLatin1String("export"))
        return c.usage(QStringLiteral("--compression belongs to export"));
    if ((groupText || delayText) && command != QLatin1String("gif"))
        return c.usage(QStringLiteral("--group and --delay belong to gif"));
    if (picturesText && command != QLatin1String("sheet") && command != QLatin1String("gif"))
        return c.usage(QStringLiteral("--pictures belongs to sheet and gif"));
    if (picturesText && groupText)
        return c.usage(QStringLiteral("gif takes --group or --pictures, not both"));
    std::optional<PictureList> pictures;
    if (picturesText) {
        QString problem;
        pictures = PictureList::parse(*picturesText, problem);
        if (!pictures)
            return c.usage(problem);
    }
    const std::optional<int> jobs =
        jobsText ? numberIn(*jobsText, 1, MaxJobs) : Workers::defaultJobs();
    if (!jobs)
        return c.usage(QStringLiteral("-j needs a number of threads from 1 to %1").arg(MaxJobs));
    const std::optional<int> pngLevel =
        compressionText ? numberIn(*compressionText, 0, 9) : DefaultPngLevel;
    if (!pngLevel)
        return c.usage(QStringLiteral("--compression needs a level from 0 to 9"));
    // removeAll drops every copy of a flag, so repeating one is harmless.
    const auto takeOption = [&](const QString &name) { return options.removeAll(name) > 0; };
    QString format;
    // The last --format= given wins, lowered.
    for (const QString &o : std::as_const(options))
        if (o.startsWith(QLatin1String("--format=")))
            format = o.mid(9).toLower();
    // After --format is removed, whatever a command does not take out of options counts as
    // unknown.
    options.erase(
        std::remove_if(options.begin(), options.end(),
                       [](const QString &o) { return o.startsWith(QLatin1String("--format=")); }),
        options.end());

    int result = UsageError;
    if (command == QLatin1String("info")) {
        const bool json = takeOption(QStringLiteral("--json"));
        if (!options.isEmpty())
            return c.usage(QStringLiteral("unknown option %1").arg(options.first()));
        if (operands.isEmpty())
            return c.usage(QStringLiteral("info needs at least one FILE"));
        result = info(c, operands, json);
    } else if (command == QLatin1String("export") || command == QLatin1String("import") ||
               command == QLatin1String("palette")) {
        // --bmp and --strict are taken out only for export, so on import they remain in options
        // and are reported as unknown.
        const bool bmp = command == QLatin1String("export") && takeOption(QStringLiteral("--bmp"));
        const bool strict =
            command == QLatin1String("export") && takeOption(QStringLiteral("--strict"));
        if (!format.isEmpty() && command != QLatin1String("palette"))
            return c.usage(QStringLiteral("--format belongs to the palette command"));
        if (!options.isEmpty())
            return c.usage(QStringLiteral("unknown option %1").arg(options.first()));
        if (bmp && compressionText)
            return c.usage(QStringLiteral("--compression is for PNG; BMP has none"));
        if (operands.size() < 2)
            return c.usage(QStringLiteral("%1 needs a source and a destination").arg(command));
        // The last operand is the destination, and the rest are sources.
        const QString destination = operands.takeLast();
        Workers workers(*jobs);
        Progress progress(err, terminal);
        // c.progress points at this branch's progress, so messages during the command pass through
        // it.
        c.progress = &progress;
        const Batch batch{&workers, *pngLevel, &progress, strict};
        if (command == QLatin1String("export"))
            result = exportFiles(c, operands, destination,
                                 bmp ? ImageFormat::Bmp : ImageFormat::Png, batch);
        else if (command == QLatin1String("import"))
            result = importFolders(c, operands, destination, batch);
        else
            result = palettes(c, operands, destination, format);
    } else if (command == QLatin1String("sheet")) {
        const bool rows = takeOption(QStringLiteral("--rows"));
        if (!options.isEmpty())
            return c.usage(QStringLiteral("unknown option %1").arg(options.first()));
        result = spriteSheet(c, operands, rows ? SheetLayout::RowsPerGroup : SheetLayout::Grid,
                             pictures);
    } else if (command == QLatin1String("gif")) {
        if (!options.isEmpty())
            return c.usage(QStringLiteral("unknown option %1").arg(options.first()));
        AnimatedGif::Options gif;
        if (groupText) {
            // Group numbers run from 0 up to one below MaxPictureCount.
            const std::optional<int> group = numberIn(*groupText, 0, MaxPictureCount - 1);
            if (!group)
                return c.usage(QStringLiteral("--group needs a group number from 0"));
            gif.group = *group;
        }
        if (delayText) {
            const std::optional<int> delay = numberIn(*delayText, 0, 10000);
            if (!delay)
                return c.usage(QStringLiteral("--delay needs milliseconds from 0 to 10000"));
            gif.delayMs = *delay;
        }
        result = animatedGif(c, operands, gif, pictures);
    } else if (command == QLatin1String("slf")) {
        QString problem;
        // The library commands get the remaining flags unchecked; a problem they report is a usage
        // error.
        result = runLibraryCommand(operands, options, out, err, problem);
        if (!problem.isEmpty())
            return c.usage(problem);
    } else {
        return c.usage(QStringLiteral("unknown command %1").arg(command));
    }
    // Both streams are flushed so nothing buffered is lost on return.
    out.flush();
    err.flush();
    return result;
}

} // namespace Cli
