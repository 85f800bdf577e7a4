// Fetching a 100,000-row product result into a dataset, next to a bare sqlite3_step loop over the same
// statement. Budget: the dataset takes at most 1.5 times the bare loop, with and without a date column (the
// same rows with the currency id replaced by a date and time).
#include "bench/BenchRatio.h"
#include "bench/ProductTable.h"
#include "data/Connection.h"
#include "data/DataSet.h"
#include "erp/EmbeddedEngine.h"
#include "erp/SqliteDb.h"
#include "platform/Clock.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <sqlite3.h>

namespace {

// The row count both statements must return: dataSetOpen rejects any other count, and both loops
// report it as the rows counter.
const int Rows = 100000;
const char* Statement = "SELECT * FROM PRODUCTS";
const char* DatedStatement = "SELECT * FROM DATED";
// Set in main before any benchmark runs; PRODUCTS and DATED both live in this one file inside the
// temporary folder.
QString g_path;

// DATED copies the 18 columns listed here from every PRODUCTS row and adds TARIH, 19 in all, which
// is the field count dataSetOpen checks for both statements; TARIH is derived from ID, so a higher
// ID always gets a later time.
void createDatedTable()
{
    // Opened on g_path only after createProductTable has run, since the INSERT reads PRODUCTS.
    SqliteDb db(g_path);
    db.script(QStringLiteral(
        "CREATE TABLE DATED (ID INTEGER PRIMARY KEY, KOD VARCHAR(100), ADI VARCHAR(150), OZELALAN1 VARCHAR(40),"
        " OZELALAN6 VARCHAR(40), MIKTAR VARCHAR(10), MARKA VARCHAR(40), BIRIM VARCHAR(40), ISKONTO REAL, ISKONTO2 REAL,"
        " ISKONTOLUSU REAL, FIYATI REAL, SEMBOL VARCHAR(5), PROGRAM_ADI VARCHAR(255), RESIMDURUM VARCHAR(9),"
        " DOVIZLITL REAL, KAMPANYADURUMU VARCHAR(10), ORAN REAL, TARIH DATETIME);"
        "INSERT INTO DATED SELECT ID, KOD, ADI, OZELALAN1, OZELALAN6, MIKTAR, MARKA, BIRIM, ISKONTO, ISKONTO2,"
        " ISKONTOLUSU, FIYATI, SEMBOL, PROGRAM_ADI, RESIMDURUM, DOVIZLITL, KAMPANYADURUMU, ORAN,"
        " strftime('%Y-%m-%d %H:%M:%S', 1700000000 + ID * 617, 'unixepoch') FROM PRODUCTS;"));
}

// The baseline. Each iteration prepares, steps every row, reads every column by its storage type
// and finalizes, so statement preparation is timed here just as the dataset reopens on every
// iteration.
void rawStepLoop(benchmark::State& state, const char* statement)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(g_path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_exec(db, "PRAGMA cache_size=-65536", nullptr, nullptr, nullptr); // the page cache the engine keeps
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, statement, -1, &st, nullptr);
        const int cols = sqlite3_column_count(st);
        // Summing what is read keeps the compiler from dropping the reads; DoNotOptimize below
        // uses the total.
        long long sink = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < cols; ++c) {
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER: sink += sqlite3_column_int64(st, c); break;
                case SQLITE_FLOAT: sink += (long long)sqlite3_column_double(st, c); break;
                // A text column asks for both its length and its pointer, so the text itself is
                // fetched. NULL and blob columns fall to default and are not read.
                case SQLITE_TEXT: sink += sqlite3_column_bytes(st, c) + (sqlite3_column_text(st, c) != nullptr); break;
                default: break;
                }
            }
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(sink);
    }
    sqlite3_close(db);
    state.counters["rows"] = Rows;
}

// Each iteration closes and reopens the same dataset, so every timed run fetches all rows again
// through the connection.
void dataSetOpen(benchmark::State& state, const char* statement)
{
    Connection connection(QStringLiteral("VelmData"));
    connection.configure({QStringLiteral("sqlite:") + g_path, QString(), QString(), QString(), QString()});
    connection.open();
    DataSet ds(QStringLiteral("TESTARA"), &connection);
    ds.setSql(QString::fromLatin1(statement));
    for (auto _ : state) {
        // On the first pass this closes a dataset that was never opened; after that it drops the
        // previous result, so open refetches it.
        ds.close();
        ds.open();
        benchmark::DoNotOptimize(ds.recordCount());
    }
    // Checked after the timed loop, so it adds no time but still marks a wrong row or field count
    // as an error.
    if (ds.recordCount() != Rows || ds.fieldCount() != 19)
        state.SkipWithError("unexpected result shape");
    state.counters["rows"] = Rows;
}

void BM_RawStepLoop(benchmark::State& state)
{
    rawStepLoop(state, Statement);
}
void BM_DataSetOpen(benchmark::State& state)
{
    dataSetOpen(state, Statement);
}
void BM_RawStepLoopDated(benchmark::State& state)
{
    rawStepLoop(state, DatedStatement);
}
void BM_DataSetOpenDated(benchmark::State& state)
{
    dataSetOpen(state, DatedStatement);
}

// MinTime(2.0) makes each run's name end in "/min_time:2.000", which is how the pairs in main
// spell them.
BENCHMARK(BM_RawStepLoop)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DataSetOpen)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RawStepLoopDated)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DataSetOpenDated)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Clock::pinTimeZone(); // as the program does at start
    // Set before any Connection exists, so the "sqlite:" connections that dataSetOpen opens have
    // an engine to use.
    Connection::setEmbeddedEngineFactory(&EmbeddedEngine::open);
    QTemporaryDir dir;
    g_path = dir.filePath(QStringLiteral("products.db"));
    createProductTable(g_path);
    // Must follow createProductTable, because DATED is filled from PRODUCTS.
    createDatedTable();
    benchmark::Initialize(&argc, argv);
    // Each pair puts the dataset run first and its bare loop second; the names must match the
    // registered ones, suffix included.
    const BenchPairs pairs{{"BM_DataSetOpen/min_time:2.000", "BM_RawStepLoop/min_time:2.000"},
                           {"BM_DataSetOpenDated/min_time:2.000", "BM_RawStepLoopDated/min_time:2.000"}};
    RatioReporter reporter(pairs);
    reporter.setProcessorTimePairs(pairs); // the machine is shared: processor time is the steadier figure
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
