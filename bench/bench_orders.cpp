// Open orders of a dealer with 2,000 open orders of 20 lines each (a demo database with those orders added,
// generated once into the temporary folder). Budgets: the window to a painted grid within 300 ms, expanding
// an order within 50 ms, the report of one order to PDF within 300 ms. The bare query of the orders is the
// baseline of the window.

#include "bench/BenchRatio.h"
#include "bench/SilentDialogs.h"
#include "bench/SilentProgress.h"
#include "erp/EmbeddedEngine.h"

#include "account/OpenOrders.h"
#include "account/OrderReport.h"
#include "account/TMyOrdersForm.h"
#include "data/Connection.h"
#include "data/TDM.h"
#include "erp/DemoData.h"
#include "erp/SqliteDb.h"
#include "grid/DataGrid.h"
#include "report/ExportProgress.h"
#include "report/PdfExport.h"
#include "toolkit/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTableView>

#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int kOrders = 2000;
constexpr int kLines = 20;
QString g_path;

int dealerId()
{
    return erp::demo::dealers()[0].id;
}

void generate(const QString& path)
{
    erp::demo::Options o;
    o.products = 3000;
    erp::demo::generateFile(path, o, true);
    SqliteDb db(path, SqliteDb::Mode::OpenExisting);
    db.script(QStringLiteral("BEGIN"));
    db.execute(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < ?)"
                              " INSERT INTO SIPARIS (TIP,FISNO,FISTAR,FISSAAT,CARIID,KALEMISKTOPLAM,ARATOPLAM,"
                              "FISKDVTUTARI,GENELTOPLAM,FATURAID,IRSALIYEID)"
                              " SELECT 20, 'BENCH-' || printf('%05d', x), '2026-06-01 00:00:00',"
                              " '1899-12-30 10:15:00', ?, 10, 1000, 200, 1200, -1, -1 FROM n"),
               {kOrders, dealerId()});
    db.execute(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < ?)"
                              " INSERT INTO SIP_HAR (SIRANO,FISID,KARTTIPI,KARTID,MIKTAR,FIYAT,KDVORANI,TUTAR)"
                              " SELECT n.x, S.ID, 'S', 1 + (S.ID * 7 + n.x) % 3000, 2, 25, 20, 50"
                              " FROM SIPARIS S, n WHERE S.FISNO LIKE 'BENCH-%'"),
               {kLines});
    db.script(QStringLiteral("COMMIT"));
}

// Building the window, showing it (it opens the orders) and painting the grid.
void BM_OpenWindowToPaintedGrid(benchmark::State& state)
{
    int rows = 0;
    for (auto _ : state) {
        auto* form = new TMyOrdersForm;
        MyOrdersForm = form;
        form->resize(1600, 900);
        form->show();
        form->grid()->view()->viewport()->repaint();
        rows = form->grid()->rowCount();
        state.PauseTiming();
        delete form;
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}

// The orders query alone, fetched into a dataset.
void BM_BareOrdersQuery(benchmark::State& state)
{
    DataSet ds(QStringLiteral("bare"), DM->VelmData);
    ds.setSql(OpenOrders::sql());
    int rows = 0;
    for (auto _ : state) {
        ds.close();
        ds.setParam(QStringLiteral("CAR"), dealerId());
        ds.open();
        rows = ds.recordCount();
    }
    state.counters["rows"] = rows;
}

// A click on an order's expander until its lines are painted.
void BM_ExpandOrder(benchmark::State& state)
{
    TMyOrdersForm form;
    form.resize(1600, 900);
    form.show();
    QApplication::processEvents();
    int row = 0;
    int lines = 0;
    for (auto _ : state) {
        form.grid()->setExpanded(row, true);
        form.lineGrid()->view()->viewport()->repaint();
        form.grid()->view()->viewport()->repaint();
        lines = form.lineGrid()->rowCount();
        state.PauseTiming();
        form.grid()->setExpanded(row, false);
        row = (row + 37) % kOrders;
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["lines"] = lines;
}

// The current order's report written as PDF (the filter, the report and the restoring of the list).
void BM_OrderReportToPdf(benchmark::State& state)
{
    OpenOrders::open();
    OpenOrders::moveToFisno(QStringLiteral("BENCH-01000"));
    const QString path = QDir::temp().filePath(QStringLiteral("b2b_bench_order.pdf"));
    for (auto _ : state)
        OrderReport::withCurrentOrder([&](report::Report& r) { report::exportPdf(r, path); });
    QFile::remove(path);
}

} // namespace

BENCHMARK(BM_OpenWindowToPaintedGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareOrdersQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandOrder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrderReportToPdf)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Connection::setEmbeddedEngineFactory(&EmbeddedEngine::open);
    SilentDialogs dialogs;
    Dialogs::setBackend(&dialogs);
    SilentProgress progress;
    ExportProgress::setCurrent(&progress);

    g_path = qEnvironmentVariable("B2B_BENCH_ORDERS_DB", QDir::temp().filePath(QStringLiteral("b2b_bench_orders.db")));
    if (!QFileInfo::exists(g_path)) {
        std::fprintf(stderr, "generating %d orders of %d lines into %s ...\n", kOrders, kLines, qPrintable(g_path));
        generate(g_path);
    }
    TDM dm;
    DM = &dm;
    ConnectionSettings s;
    s.dataSource = QStringLiteral("sqlite:") + g_path;
    dm.VelmData->configure(s);
    dm.VelmData->open();
    dm.Cari->close();
    dm.Cari->setParam(QStringLiteral("CODE"), QString::fromUtf8(erp::demo::dealers()[0].code));
    dm.Cari->open();

    benchmark::Initialize(&argc, argv);
    BudgetReporter reporter(
        {{"BM_OpenWindowToPaintedGrid", "BM_BareOrdersQuery"}},
        {{"BM_OpenWindowToPaintedGrid", 300}, {"BM_ExpandOrder", 50}, {"BM_OrderReportToPdf", 300}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    ExportProgress::setCurrent(nullptr);
    Dialogs::setBackend(nullptr);
    DM = nullptr;
    return 0;
}
