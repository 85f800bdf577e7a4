// Fetching a 100,000-row product result into a dataset, next to a bare sqlite3_step loop over the same
// statement. Budget: the dataset takes at most twice the bare loop.
#include "bench/BenchRatio.h"
#include "bench/ProductTable.h"
#include "data/Connection.h"
#include "data/DataSet.h"
#include "erp/EmbeddedEngine.h"
#include "erp/SqliteDb.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <sqlite3.h>

namespace {

const int Rows = 100000;
const char* Statement = "SELECT * FROM PRODUCTS";
QString g_path;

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
    Connection::setEmbeddedEngineFactory(&EmbeddedEngine::open);
    QTemporaryDir dir;
    g_path = dir.filePath(QStringLiteral("products.db"));
    createProductTable(g_path);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(std::vector<std::pair<std::string, std::string>>{
        {"BM_DataSetOpen/min_time:2.000", "BM_RawStepLoop/min_time:2.000"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
