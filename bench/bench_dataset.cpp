// Fetching a 100,000-row product result into a dataset, next to a bare sqlite3_step loop over the same
// statement. Budget: the dataset takes at most twice the bare loop.
#include "bench/BenchRatio.h"
#include "data/Connection.h"
#include "data/DataSet.h"
#include "erp/SqliteDb.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <sqlite3.h>

namespace {

const int Rows = 100000;
const char* Statement = "SELECT * FROM PRODUCTS";
QString g_path;

void createProducts(const QString& path)
{
    SqliteDb db(path, SqliteDb::Mode::Create);
    db.script(QStringLiteral(
        "CREATE TABLE PRODUCTS (ID INTEGER PRIMARY KEY, KOD VARCHAR(100), ADI VARCHAR(150), OZELALAN1 VARCHAR(40),"
        " OZELALAN6 VARCHAR(40), MIKTAR VARCHAR(10), MARKA VARCHAR(40), BIRIM VARCHAR(40), ISKONTO REAL, ISKONTO2 REAL,"
        " ISKONTOLUSU REAL, FIYATI REAL, SEMBOL VARCHAR(5), PROGRAM_ADI VARCHAR(255), RESIMDURUM VARCHAR(9),"
        " DOVIZLITL REAL, KAMPANYADURUMU VARCHAR(10), ORAN REAL, DOVIZID INTEGER);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < 100000)"
        " INSERT INTO PRODUCTS SELECT i, 'FB-' || i, 'FREN BALATASI ÖN TAKIM ' || i, 'OEM' || (i*7), 'ALT' || (i % 97),"
        " CASE i % 3 WHEN 0 THEN 'VAR' WHEN 1 THEN 'YOK' ELSE 'SINIRLI' END, 'MARKA' || (i % 40), 'ADET',"
        " 10 + i % 5, 5, i * 0.85, i * 1.0, 'TL', CASE i % 2 WHEN 0 THEN 'P' || i || '.png' ELSE '' END,"
        " CASE i % 2 WHEN 0 THEN 'RESİM VAR' ELSE 'RESİM YOK' END, i * 1.0, '', 20, 1 FROM n;"));
}

void BM_RawStepLoop(benchmark::State& state)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(g_path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, Statement, -1, &st, nullptr);
        const int cols = sqlite3_column_count(st);
        long long sink = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < cols; ++c) {
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER: sink += sqlite3_column_int64(st, c); break;
                case SQLITE_FLOAT: sink += (long long)sqlite3_column_double(st, c); break;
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

void BM_DataSetOpen(benchmark::State& state)
{
    Connection connection(QStringLiteral("VelmData"));
    connection.configure({QStringLiteral("sqlite:") + g_path, QString(), QString(), QString(), QString()});
    connection.open();
    DataSet ds(QStringLiteral("TESTARA"), &connection);
    ds.setSql(QString::fromLatin1(Statement));
    for (auto _ : state) {
        ds.close();
        ds.open();
        benchmark::DoNotOptimize(ds.recordCount());
    }
    if (ds.recordCount() != Rows || ds.fieldCount() != 19)
        state.SkipWithError("unexpected result shape");
    state.counters["rows"] = Rows;
}

BENCHMARK(BM_RawStepLoop)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DataSetOpen)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    g_path = dir.filePath(QStringLiteral("products.db"));
    createProducts(g_path);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(std::vector<std::pair<std::string, std::string>>{{"BM_DataSetOpen/min_time:2.000", "BM_RawStepLoop/min_time:2.000"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
