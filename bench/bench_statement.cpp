// The account statement of a dealer with 20,000 movements, 2,000 of them invoices of five lines due 30 days
// after their date (a demo database with those movements added, generated once into the temporary folder).
// Budgets: "Sorgula" to a painted grid within 1 s, the overdue buckets it works out included (also measured
// alone, as a share of "Sorgula"); the detailed statement (every invoice's lines) to PDF within 5 s; PVN_EKSTRE
// within 5 times the processor time of a bare sqlite3_step scan of the dealer's movements, both measured
// here side by side.

#include "bench/BenchRatio.h"
#include "bench/SilentDialogs.h"
#include "bench/SilentProgress.h"
#include "erp/EmbeddedEngine.h"

#include "account/OverdueBuckets.h"
#include "account/Statement.h"
#include "account/StatementReport.h"
#include "account/TExtreForm.h"
#include "data/Connection.h"
#include "data/StoredProc.h"
#include "data/TDM.h"
#include "erp/DemoData.h"
#include "erp/Procedures.h"
#include "erp/SqliteDb.h"
#include "grid/DataGrid.h"
#include "report/ExportProgress.h"
#include "toolkit/Dialogs.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QTableView>

#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int kMovements = 20000;
constexpr int kInvoiceEvery = 10; // 2,000 invoices
constexpr int kLines = 5;
QString g_path;
QString g_pdf;

const erp::demo::Dealer& dealer()
{
    return erp::demo::dealers()[0];
}

void generate(const QString& path)
{
    erp::demo::Options o;
    o.products = 1000;
    erp::demo::generateFile(path, o, true);
    SqliteDb db(path, SqliteDb::Mode::OpenExisting);
    db.script(QStringLiteral("BEGIN"));
    db.execute(QStringLiteral("DELETE FROM CARI_HAREKET WHERE CARIID=?"), {dealer().id});
    // Every tenth movement an invoice (its own id 500000 + n), the others collections and notes, spread over
    // the two years of history; one in twenty of a kind, branch or ledger the statement leaves out.
    db.execute(QStringLiteral(
                   "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < ?)"
                   " INSERT INTO CARI_HAREKET (CARIID, TARIH, VADETARIHI, ISLEMTIPI, OWN_BOLUMID, FISTIPI, OWNERID,"
                   " EVRAKNO, IZAH, TUTAR, DOVIZKODU, SUBEID)"
                   " SELECT ?, date('2025-01-01', '+' || (x * 530 / ?) || ' days') || ' 00:00:00',"
                   " CASE WHEN x % ? = 0 THEN date('2025-01-31', '+' || (x * 530 / ?) || ' days') || ' 00:00:00' END,"
                   " CASE WHEN x % ? = 0 THEN 0 ELSE x % 2 END,"
                   " CASE WHEN x % ? = 0 THEN 12700 WHEN x % 2 = 0 THEN 13130 ELSE 13100 END,"
                   " CASE WHEN x % ? = 0 THEN 20 WHEN x % 2 = 0 THEN 11 WHEN x % 20 = 19 THEN 10 ELSE 11 END,"
                   " CASE WHEN x % ? = 0 THEN 500000 + x ELSE -1 END,"
                   " 'E-' || x, 'Hareket açıklaması ' || x, 100 + x % 997,"
                   " CASE WHEN x % 40 = 17 THEN 'TL2' ELSE 'TL' END, CASE WHEN x % 40 = 37 THEN 4 ELSE 1 + x % 3 END"
                   " FROM n"),
               {kMovements, dealer().id, kMovements, kInvoiceEvery, kMovements, kInvoiceEvery, kInvoiceEvery,
                kInvoiceEvery, kInvoiceEvery});
    db.execute(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < ?)"
                              " INSERT INTO STK_FIS_HAR (BOLUMID, FISTIPI, FATFISID, CARIID, KARTID, MIKTAR, MIKTAR1,"
                              " FIYAT, TUTAR, KDVTUTARI, ISKONTOTUTARI, SATIRTOPLAM)"
                              " SELECT 12700, 20, H.OWNERID, H.CARIID, 1 + (H.ID * 7 + n.x) % 1000, 2, 2, 25, 50, 10,"
                              " 1, 59 FROM CARI_HAREKET H, n WHERE H.CARIID = ? AND H.OWN_BOLUMID = 12700"),
               {kLines, dealer().id});
    db.script(QStringLiteral("COMMIT; ANALYZE;"));
}

TExtreForm* g_form = nullptr;

void query()
{
    g_form->startEdit()->setDate(QDate(2025, 1, 1));
    g_form->endEdit()->setDate(QDate(2026, 6, 15));
    g_form->SorgulaClick();
}

// "Sorgula" (connection check, statement, filter, fitted widths, invoice total) until the grid is painted.
void BM_SorgulaToPaintedGrid(benchmark::State& state)
{
    int rows = 0;
    for (auto _ : state) {
        query();
        g_form->grid()->view()->viewport()->repaint();
        rows = g_form->grid()->rowCount();
    }
    state.counters["rows"] = rows;
}

// The overdue buckets of the listed rows, as "Sorgula" works them out after the statement is read.
void BM_OverdueBuckets(benchmark::State& state)
{
    query();
    const DataSet& rows = *g_form->statement()->EkstreTL;
    double overdue = 0;
    for (auto _ : state) {
        const OverdueBuckets buckets = OverdueBuckets::fromStatement(rows, QDate(2026, 6, 15));
        overdue = buckets.overdueTotal();
        benchmark::DoNotOptimize(overdue);
    }
    state.counters["rows"] = rows.recordCount();
}

// The detailed statement of every listed row, invoice lines included, written as PDF.
void BM_DetailedStatementToPdf(benchmark::State& state)
{
    query();
    for (auto _ : state)
        StatementReport::exportStatement(*g_form->statement(), StatementReport::Kind::Detailed,
                                         StatementReport::Output::Pdf);
    QFile::remove(g_pdf);
}

QVector<Param> ekstreParams()
{
    auto param = [](const char* name, const QVariant& v) {
        Param p;
        p.name = QString::fromLatin1(name);
        p.value = v;
        return p;
    };
    const QDateTime t1(QDate(2025, 1, 1), QTime(0, 0)), t2(QDate(2026, 6, 15), QTime(0, 0));
    const QString code = QString::fromUtf8(dealer().code), name = QString::fromUtf8(dealer().name);
    return {param("@T1", t1),
            param("@T2", t1), // the carry-forward bound: the start, as the window passes it
            param("@CK1", code),
            param("@CA1", name),
            param("@CK2", code),
            param("@CA2", name),
            param("@DK1", QStringLiteral("TL")),
            param("@TT1", t1),
            param("@TT2", t2),
            param("@DK2", QStringLiteral("TL"))};
}

// PVN_EKSTRE itself, on its own connection to the file.
void BM_PvnEkstre(benchmark::State& state)
{
    SqliteDb db(g_path, SqliteDb::Mode::OpenExisting);
    const erp::Procedure* proc = erp::findProcedure(QStringLiteral("PVN_EKSTRE"));
    int rows = 0;
    for (auto _ : state) {
        QVector<Param> params = ekstreParams();
        erp::ProcCall call(db, params);
        const ResultSet result = (*proc)(call);
        rows = result.rowCount();
        benchmark::DoNotOptimize(result.cells.data());
    }
    state.counters["rows"] = rows;
}

// The baseline: the dealer's movements read with sqlite3_step, every column of the movement view fetched in
// its stored type, nothing else.
void BM_BareMovementScan(benchmark::State& state)
{
    SqliteDb db(g_path, SqliteDb::Mode::OpenExisting);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db.handle(), "SELECT * FROM VW_CARI_HAREKET WHERE HAR_CARI_ID=?", -1, &stmt, nullptr);
    int rows = 0;
    for (auto _ : state) {
        sqlite3_reset(stmt);
        sqlite3_bind_int(stmt, 1, dealer().id);
        rows = 0;
        const int columns = sqlite3_column_count(stmt);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_INTEGER: benchmark::DoNotOptimize(sqlite3_column_int64(stmt, c)); break;
                case SQLITE_FLOAT: benchmark::DoNotOptimize(sqlite3_column_double(stmt, c)); break;
                case SQLITE_TEXT: benchmark::DoNotOptimize(sqlite3_column_text(stmt, c)); break;
                default: break;
                }
            }
            ++rows;
        }
    }
    sqlite3_finalize(stmt);
    state.counters["rows"] = rows;
}

// Every export goes to the one PDF; its "saved" message is not printed at every iteration.
class SavingDialogs : public SilentDialogs
{
public:
    void message(const QString&, const QString&, Dialogs::Icon) override {}
    QString saveFileName(const QString&, const QString&, const QString&) override { return g_pdf; }
};

} // namespace

BENCHMARK(BM_SorgulaToPaintedGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverdueBuckets)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetailedStatementToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PvnEkstre)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareMovementScan)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Connection::setEmbeddedEngineFactory(&EmbeddedEngine::open);
    SavingDialogs dialogs;
    Dialogs::setBackend(&dialogs);
    SilentProgress progress;
    ExportProgress::setCurrent(&progress);

    g_path = qEnvironmentVariable("B2B_BENCH_STATEMENT_DB",
                                  QDir::temp().filePath(QStringLiteral("b2b_bench_statement_due.db")));
    g_pdf = QDir::temp().filePath(QStringLiteral("b2b_bench_statement.pdf"));
    if (!QFileInfo::exists(g_path)) {
        std::fprintf(stderr, "generating %d movements into %s ...\n", kMovements, qPrintable(g_path));
        generate(g_path);
    }
    TDM dm;
    DM = &dm;
    ConnectionSettings s;
    s.dataSource = QStringLiteral("sqlite:") + g_path;
    dm.VelmData->configure(s);
    dm.VelmData->open();
    dm.Cari->close();
    dm.Cari->setParam(QStringLiteral("CODE"), QString::fromUtf8(dealer().code));
    dm.Cari->open();

    TExtreForm form;
    g_form = &form;
    form.resize(1600, 900);
    form.show();
    QApplication::processEvents();

    benchmark::Initialize(&argc, argv);
    BudgetReporter reporter({{"BM_OverdueBuckets", "BM_SorgulaToPaintedGrid"}},
                            {{"BM_SorgulaToPaintedGrid", 1000}, {"BM_DetailedStatementToPdf", 5000}},
                            {{"BM_PvnEkstre", "BM_BareMovementScan"}}); // processor time, goal 5
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    g_form = nullptr;
    ExportProgress::setCurrent(nullptr);
    Dialogs::setBackend(nullptr);
    DM = nullptr;
    return 0;
}
