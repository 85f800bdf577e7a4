/*
 * Fuzz targets, each taking raw bytes and checking rules that must hold for any input. A broken
 * rule prints its text and aborts, which the fuzzer reports as a crash and the replay test as a
 * failed run. Inputs that reach code through files are first written into one shared scratch
 * folder. initialize must run before any target: it makes sure that folder exists, points the
 * program folder at it and installs the grid texts. targets hands out the name-to-function table
 * used by both the fuzzer entry and the replay test.
 */
#include "tests/fuzz/FuzzTargets.h"

#include "engine/Engine.h"
#include "erp/TsqlAdapter.h"
#include "grid/GridFilter.h"
#include "login/LoginIni.h"
#include "login/SettingsPage.h"
#include "platform/CodeSignature.h"
#include "platform/Failure.h"
#include "platform/ProgramFolder.h"
#include "platform/Radix64.h"
#include "platform/Zip.h"
#include "toolkit/GridTexts.h"
#include "toolkit/NumberFormat.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace Fuzz {

namespace {

// Aborting rather than throwing keeps a broken rule from being caught by a target's own try
// blocks.
void require(bool holds, const char* rule)
{
    if (!holds) {
        std::fprintf(stderr, "rule broken: %s\n", rule);
        std::abort();
    }
}

QByteArray bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A function-local static, created on first use and shared by every target and every input for the
// life of the process.
QTemporaryDir& scratch()
{
    static QTemporaryDir dir;
    return dir;
}

// Truncate makes each input replace the previous one completely, so no bytes from a longer earlier
// input linger. A file that cannot be opened aborts.
QString writeScratch(const QString& name, const uint8_t* data, size_t size)
{
    const QString path = scratch().filePath(name);
    QFile f(path);
    require(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "the scratch file can be written");
    f.write(reinterpret_cast<const char*>(data), qint64(size));
    return path;
}

// ------------------------------------------------------------------ settings page and radix-64

// A decoded character the Turkish code page has no code for comes back from a round trip as "?".
QString expectedRoundTrip(const QString& decoded)
{
    // Only U+0080 to U+009F are replaced; every other character is expected back unchanged.
    QString out = decoded;
    for (QChar& c : out)
        if (c.unicode() >= 0x80 && c.unicode() < 0xA0)
            c = u'?';
    return out;
}

int settingsPage(const uint8_t* data, size_t size)
{
    const QStringList lines = SettingsPage::parse(bytes(data, size));
    for (const QString& line : lines) {
        require(!line.contains(u'\n') && !line.contains(u'\r'), "a settings line holds no line break");
        const QString decoded = DecodeText64(line);
        // Four encoded characters carry at most three decoded ones, so an eight-character line may
        // decode to six characters at most.
        require(decoded.size() <= line.size() * 3 / 4, "decoding never grows the text");
        const QString encoded = EncodeText64(decoded);
        for (QChar c : encoded)
            require(QStringView(Radix64::Alphabet).contains(c), "encoding writes only the alphabet");
        // The comparison is against the code-page-adjusted text, not decoded itself.
        require(DecodeText64(encoded) == expectedRoundTrip(decoded), "decode(encode(x)) gives x back");
    }
    return 0;
}

// ------------------------------------------------------------------ Login.ini

int loginIni(const uint8_t* data, size_t size)
{
    // The file is written into the scratch folder that initialize sets as the program folder,
    // where read is required to find it.
    writeScratch(QStringLiteral("Login.ini"), data, size);
    const LoginIni::State state = LoginIni::read();
    require(state.exists, "the file written is found");
    // Whatever the bytes say, the slot must come back clamped to 0 to 4 and a password only with
    // the remember mark.
    require(state.slotIndex >= 0 && state.slotIndex <= 4, "the slot is one of the five");
    require(state.remember || state.password.isEmpty(), "no password without the remember mark");
    return 0;
}

// ------------------------------------------------------------------ number display patterns

int numberPatterns(const uint8_t* data, size_t size)
{
    // The first eight bytes become the double and the rest the pattern text, so a shorter input is
    // skipped.
    if (size < sizeof(double))
        return 0;
    double value;
    std::memcpy(&value, data, sizeof value);
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data) + sizeof value, qsizetype(size - sizeof value));
    static const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    static const QLocale c = QLocale::c();
    NumberFormat::formatFloat(text, value, turkish);
    NumberFormat::formatFloat(text, value, c);
    // Rounding and the shortest form are only checked for finite values; NaN and infinity still go
    // through formatFloat above.
    if (std::isfinite(value)) {
        // data[0] % 8 reuses the first byte to pick a precision of 0 to 7 digits.
        NumberFormat::roundHalfAwayFromZero(value, int(data[0] % 8));
        NumberFormat::round2(value);
        // The shortest form reads back as the same number.
        double back = 0;
        require(NumberFormat::parseDecimal(NumberFormat::shortest(value, turkish), &back), "shortest form parses");
        require(back == value, "shortest form reads back exactly");
    }
    double parsed = 0;
    if (NumberFormat::parseDecimal(text, &parsed))
        require(!std::isnan(parsed), "a parsed decimal is a number");
    return 0;
}

// ------------------------------------------------------------------ T-SQL adapter

int tsqlAdapter(const uint8_t* data, size_t size)
{
    const QString sql = QString::fromUtf8(bytes(data, size));
    try {
        erp::translateTsql(sql);
    } catch (const DatabaseError& e) {
        require(!e.text().isEmpty(), "a refused statement says why");
    }
    // The call parse is tried on every input, whether or not translation refused it.
    if (const auto exec = erp::parseExec(sql)) {
        require(!exec->procedure.isEmpty(), "a call names its procedure");
        // The argument count can never exceed the number of ? characters in the whole text.
        require(exec->arguments >= 0 && exec->arguments <= sql.count(u'?'), "arguments are the placeholders");
    }
    return 0;
}

// ------------------------------------------------------------------ ZIP extraction

int zipExtraction(const uint8_t* data, size_t size)
{
    const QString archive = writeScratch(QStringLiteral("archive.zip"), data, size);
    const QString base = scratch().filePath(QStringLiteral("zip"));
    const QString folder = base + QStringLiteral("/out");
    // The zip folder is emptied and remade for each input, so a check below only sees what this
    // archive wrote.
    QDir(base).removeRecursively();
    QDir().mkpath(folder);
    // Run from beside the folder, so that anything written relative to the current folder is seen below.
    const QString current = QDir::currentPath();
    // Changing to the folder beside the target means a file written relative to the current folder
    // lands where the listing below catches it.
    QDir::setCurrent(base);
    bool unsafe = false;
    try {
        Zip::extractAll(archive, folder);
    } catch (const Failure& e) {
        require(!e.text().isEmpty(), "a refused archive says why");
        unsafe = e.text().contains(QStringLiteral("dışına yazmaya çalışıyor"));
    }
    // The current folder is restored before any rule can abort the run.
    QDir::setCurrent(current);
    // Nothing lands beside the target folder and nothing inside is a link (a damaged entry may end the
    // extraction after earlier entries were written, so a refusal alone does not mean an empty folder).
    require(QDir(base).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
                == QStringList{QStringLiteral("out")},
            "nothing is written outside the folder");
    // The trailing slash stops a sibling like out2 from passing the prefix test for out.
    const QString root = QFileInfo(folder).canonicalFilePath() + u'/';
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        // This is inside the loop, so it only fires when an archive refused as unsafe left at
        // least one entry behind.
        require(!unsafe, "an archive refused for an unsafe entry writes nothing");
        require(!entry.isSymLink(), "no link is extracted");
        require(entry.canonicalFilePath().startsWith(root), "every entry stays inside the folder");
    }
    QDir(base).removeRecursively();
    return 0;
}

// ------------------------------------------------------------------ PE signatures

int peSignature(const uint8_t* data, size_t size)
{
    const QString program = writeScratch(QStringLiteral("Update.exe"), data, size);
    const CodeSignature::Result r = CodeSignature::verify(program, QStringLiteral("Tarvik Oto Yazılım A.Ş."),
                                                          QStringLiteral(B2B_FUZZ_DIR "/trust.pem"));
    require(r.valid == r.reason.isEmpty(), "a rejected file says why, an accepted one does not");
    require(r.valid == (r.refusal == CodeSignature::Refusal::None), "a rejected file has a refusal, an accepted none");
    return 0;
}

// ------------------------------------------------------------------ grid filter files

// Four fields of each kind over five rows, nulls included.
FilterSource filterSource()
{
    FilterSource src;
    // The field is chosen by its first character's code mod 5: 'A' (65) gives the text field 0,
    // 'B' the number, 'C' the date, 'D' the boolean, and 'E' or an empty name resolves to nothing.
    src.resolve = [](const QString& field) -> std::optional<FilterSource::FieldInfo> {
        if (field.isEmpty())
            return std::nullopt;
        switch (field.at(0).unicode() % 5) {
        case 0: return FilterSource::FieldInfo{0, ValueKind::Text};
        case 1: return FilterSource::FieldInfo{1, ValueKind::Number};
        case 2: return FilterSource::FieldInfo{2, ValueKind::Date};
        case 3: return FilterSource::FieldInfo{3, ValueKind::Boolean};
        default: return std::nullopt;
        }
    };
    // Row 4 is null in every field. Numbers run −3, −0.5, 2, 4.5, dates run from the 13th to the
    // 16th around today's 15th, and booleans alternate starting with true.
    src.value = [](int row, int field) -> QVariant {
        if (row == 4)
            return QVariant();
        switch (field) {
        case 0:
            return QStringList{QStringLiteral("FREN"), QStringLiteral("ışık"), QString(), QStringLiteral("%_")}[row];
        case 1: return QVariant(row * 2.5 - 3);
        case 2: return QVariant(QDateTime(QDate(2024, 5, 13 + row), QTime(10, 0)));
        default: return QVariant(row % 2 == 0);
        }
    };
    // The lambda copies src here, after value is assigned; set any earlier, text would call an
    // empty value function.
    src.text = [src](int row, int field) { return src.value(row, field).toString(); };
    src.today = QDate(2024, 5, 15);
    return src;
}

int filterFile(const uint8_t* data, size_t size)
{
    const QString path = writeScratch(QStringLiteral("filter.flt"), data, size);
    FilterNode filter;
    try {
        // Any file the loader refuses ends the input quietly. Only a filter that did load must
        // meet the rules below.
        filter = loadFilterFile(path);
    } catch (const std::runtime_error&) {
        return 0; // Failure derives from it
    }
    require(filter.isGroup(), "a loaded filter is a group");
    const FilterEvaluator evaluator(filter, filterSource());
    // All five rows are evaluated, including the all-null row 4, and results are ignored: only a
    // crash or a broken rule counts.
    for (int row = 0; row < 5; ++row)
        evaluator.matches(row);
    describeFilter(filter, [](const QString& field) { return field; });
    // What is loaded saves and loads again as the same filter.
    const QString again = scratch().filePath(QStringLiteral("again.flt"));
    saveFilterFile(again, filter);
    // The filter is saved to a second file, so the input file is left untouched, and must compare
    // equal after reloading.
    require(loadFilterFile(again) == filter, "a filter survives saving and loading");
    return 0;
}

// The names are the values B2B_FUZZ_TARGET selects by and the folder names under the corpus and
// reproducers folders.
const Entry Targets[] = {
    {"settings_page", &settingsPage}, {"login_ini", &loginIni}, {"number_patterns", &numberPatterns},
    {"tsql_adapter", &tsqlAdapter},   {"zip", &zipExtraction},  {"pe_signature", &peSignature},
    {"filter_file", &filterFile},
};

} // namespace

const Entry* targets(size_t* count)
{
    *count = std::size(Targets);
    return Targets;
}

void initialize()
{
    require(scratch().isValid(), "a scratch folder exists");
    // The program folder is pointed at the scratch folder before any target runs, which is where
    // Login.ini is written.
    ProgramFolder::setPath(scratch().path());
    GridTexts::install();
}

} // namespace Fuzz
