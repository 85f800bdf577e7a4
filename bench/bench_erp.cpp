// PVN_EKSTRE over 10,000, 20,000 and 50,000 movements of one dealer. The time per statement row must stay
// flat as the history grows (linear or n log n, never quadratic); the last lines print the ratios of the
// time per row against the 10,000-movement run.
#include "erp/Procedures.h"
#include "erp/Schema.h"
#include "erp/SqliteDb.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

namespace {

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// One dealer with n movements over two years, of the kinds the statement lists, a few opening transfers,
// and one in twenty of a kind, branch or ledger it leaves out.
SqliteDb& database(int n)
{
    static std::map<int, std::unique_ptr<SqliteDb>> cache;
    auto& db = cache[n];
    if (db)
        return *db;
    db = std::make_unique<SqliteDb>(folder().filePath(QStringLiteral("ekstre-%1.db").arg(n)), SqliteDb::Mode::Create);
    erp::createSchema(*db);
    db->script(QStringLiteral("BEGIN; INSERT INTO CARI (ID, KOD, ADI) VALUES (1, 'B-1', 'BENCH BAYİ');"));
    const QDate start(2024, 1, 1);
    const int kinds[][3] = {{12700, 20, 0}, {13130, 11, 1}, {13160, 13, 1}, {13050, 10, 1}, {13100, 11, 0}};
    for (int i = 0; i < n; ++i) {
        const int* k = kinds[i % 5];
        const bool devir = i < 3;
        const bool excluded = i % 20 == 19;
        const QDate date = devir ? start : start.addDays(1 + (i * 730) / n);
        db->execute(QStringLiteral("INSERT INTO CARI_HAREKET (CARIID, TARIH, ISLEMTIPI, OWN_BOLUMID, FISTIPI, EVRAKNO, "
                                   "IZAH, TUTAR, DOVIZKODU, SUBEID) VALUES (1,?,?,?,?,?,?,?,?,?)"),
                    {SqliteDb::dateTimeText(QDateTime(date, QTime(0, 0))), devir ? 0 : k[2], devir ? 13100 : k[0],
                     devir                    ? 10
                     : excluded && i % 3 == 0 ? 360
                                              : k[1],
                     QStringLiteral("E-%1").arg(i), QStringLiteral("Hareket %1").arg(i), 100.0 + i % 997,
                     excluded && i % 3 == 1 ? QStringLiteral("TL2") : QStringLiteral("TL"),
                     excluded && i % 3 == 2 ? 4 : 1 + i % 3});
    }
    db->script(QStringLiteral("COMMIT; ANALYZE;"));
    return *db;
}

constexpr int kMovements[] = {10000, 20000, 50000};
std::map<int, double> g_perRow; // processor time per listed row, by movement count (other load on the
                                // machine inflates wall time, not this)

void BM_PvnEkstre(benchmark::State& state)
{
    const int n = int(state.range(0));
    SqliteDb& db = database(n);
    const erp::Procedure* proc = erp::findProcedure(QStringLiteral("PVN_EKSTRE"));
    auto param = [](const char* name, const QVariant& v) {
        Param p;
        p.name = QString::fromLatin1(name);
        p.value = v;
        return p;
    };
    const QDateTime t1(QDate(2024, 7, 1), QTime(0, 0)), t2(QDate(2025, 12, 31), QTime(0, 0));
    int rows = 0;
    for (auto _ : state) {
        QVector<Param> params = {param("@T1", t1),
                                 param("@T2", t1), // the carry-forward bound: the start, as the window passes it
                                 param("@CK1", QStringLiteral("B-1")),
                                 param("@CA1", QStringLiteral("BENCH BAYİ")),
                                 param("@CK2", QStringLiteral("B-1")),
                                 param("@CA2", QStringLiteral("BENCH BAYİ")),
                                 param("@DK1", QStringLiteral("TL")),
                                 param("@TT1", t1),
                                 param("@TT2", t2),
                                 param("@DK2", QStringLiteral("TL"))};
        erp::ProcCall call(db, params);
        const ResultSet result = (*proc)(call);
        rows = result.rowCount();
        benchmark::DoNotOptimize(result.cells.data());
    }
    state.counters["rows"] = rows;
    state.counters["per_row"] =
        benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PvnEkstre)->Arg(kMovements[0])->Arg(kMovements[1])->Arg(kMovements[2])->Unit(benchmark::kMillisecond);

class PerRowReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            const auto it = r.counters.find("per_row");
            if (it != r.counters.end() && r.run_type == Run::RT_Iteration)
                g_perRow[kMovements[r.per_family_instance_index]] =
                    r.GetAdjustedCPUTime() / (r.counters.at("rows").value ? r.counters.at("rows").value : 1);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        if (!g_perRow.count(10000))
            return;
        for (const auto& [n, t] : g_perRow)
            std::printf("processor time per row at %d movements: %.2f us (ratio to 10000: %.2f)\n", n, t * 1000.0,
                        t / g_perRow[10000]);
    }
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    PerRowReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
