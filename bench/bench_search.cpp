// Product search speed on a 200,000-product demo database.
//
// The database is generated once into B2B_BENCH_SEARCH_DB (default: a file in the temporary folder) and
// reused by later runs. The LIKE scan is the baseline: the same five columns searched with '%text%'.

#include "bench/BenchRatio.h"
#include "bench/SearchCatalogue.h"
#include "bench/SilentDialogs.h"
#include "erp/EmbeddedEngine.h"
#include "erp/SearchKeyIndex.h"

#include "catalogue/TSearchForm.h"
#include "catalogue/UpperCaseEdit.h"
#include "data/Connection.h"
#include "data/StoredProc.h"
#include "data/TDM.h"
#include "erp/DemoData.h"
#include "grid/DataGrid.h"
#include "toolkit/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTableView>

#include <cstdio>

namespace {

QString g_path;
TDM* g_dm = nullptr;

ConnectionSettings settings()
{
    ConnectionSettings s;
    s.dataSource = QStringLiteral("sqlite:") + g_path;
    return s;
}

// The dealer of the demo's first account.
int dealerId()
{
    return erp::demo::dealers()[0].id;
}

int runSearch(StoredProc& p, const QString& text)
{
    p.close();
    p.setParam(QStringLiteral("@carigrupid"), dealerId());
    p.setParam(QStringLiteral("@SFIELD"), text);
    p.open();
    return p.recordCount();
}

int runWords(StoredProc& p, const QStringList& words)
{
    p.close();
    p.setParam(QStringLiteral("@carigrupid"), dealerId());
    for (int i = 1; i <= 10; ++i)
        p.setParam(QStringLiteral("@SFIELD%1").arg(i), i <= words.size() ? words[i - 1] : QString());
    p.open();
    return p.recordCount();
}

const QString kCodeFragment = QStringLiteral("FB001"); // part of product codes such as "ANK-FB001563"

void BM_StoksearchCodeFragment(benchmark::State& state)
{
    int rows = 0;
    for (auto _ : state)
        rows = runSearch(*g_dm->TESTARA, kCodeFragment);
    state.counters["rows"] = rows;
}

void BM_LikeScanCodeFragment(benchmark::State& state)
{
    DataSet scan(QStringLiteral("scan"), g_dm->VelmData);
    scan.setSql(QStringLiteral("SELECT ID, KOD, ADI FROM STOK WHERE KOD LIKE :T OR ADI LIKE :T OR OZELALAN1 LIKE :T "
                               "OR OZELALAN6 LIKE :T OR OZELALAN2 LIKE :T"));
    int rows = 0;
    for (auto _ : state) {
        scan.close();
        scan.setParam(QStringLiteral("T"), QStringLiteral("%") + kCodeFragment + QStringLiteral("%"));
        scan.open();
        rows = scan.recordCount();
    }
    state.counters["rows"] = rows;
}

void BM_StoksearchAllTwoWords(benchmark::State& state)
{
    int rows = 0;
    for (auto _ : state)
        rows = runWords(*g_dm->cumleayir, {QStringLiteral("FREN"), QStringLiteral("BALATA")});
    state.counters["rows"] = rows;
}

void BM_LikeScanTwoWords(benchmark::State& state)
{
    DataSet scan(QStringLiteral("scan"), g_dm->VelmData);
    const QString one = QStringLiteral("(KOD LIKE :%1 OR ADI LIKE :%1 OR OZELALAN1 LIKE :%1 OR OZELALAN6 LIKE :%1 "
                                       "OR OZELALAN2 LIKE :%1)");
    scan.setSql(QStringLiteral("SELECT ID, KOD, ADI FROM STOK WHERE ") + one.arg(QStringLiteral("A"))
                + QStringLiteral(" AND ") + one.arg(QStringLiteral("B")));
    int rows = 0;
    for (auto _ : state) {
        scan.close();
        scan.setParam(QStringLiteral("A"), QStringLiteral("%FREN%"));
        scan.setParam(QStringLiteral("B"), QStringLiteral("%BALATA%"));
        scan.open();
        rows = scan.recordCount();
    }
    state.counters["rows"] = rows;
}

// The first search of a connection. After login the key index of the catalogue is built in the background
// while the dealer looks at the main window (here: waited for outside the timing), so the first search costs
// what every later one does. Without that preparation the first search builds the index itself.
void firstSearch(benchmark::State& state, bool prepared)
{
    for (auto _ : state) {
        state.PauseTiming();
        Connection c(QStringLiteral("fresh"));
        c.configure(settings());
        c.open();
        StoredProc p(QStringLiteral("TESTARA"), &c, QStringLiteral("stoksearch"));
        p.addParam(QStringLiteral("@carigrupid"), FieldType::Integer);
        p.addParam(QStringLiteral("@SFIELD"), FieldType::Text, ParamDirection::Input, 200);
        if (prepared) {
            c.prepareForDealer();
            erp::waitForBackgroundSearchIndex(static_cast<EmbeddedEngine&>(c.engine()).db());
        }
        state.ResumeTiming();
        runSearch(p, kCodeFragment);
    }
}

void BM_FirstSearchOfAConnection(benchmark::State& state)
{
    firstSearch(state, true);
}

void BM_FirstSearchUnprepared(benchmark::State& state)
{
    firstSearch(state, false);
}

// Enter in the search box until the grid has painted its rows.
void BM_EnterToPaintedGrid(benchmark::State& state)
{
    TSearchForm form;
    form.resize(1600, 1000);
    form.show();
    QApplication::processEvents();
    const QString text = state.range(0) == 0 ? kCodeFragment : QStringLiteral("FREN BALATA");
    int rows = 0;
    for (auto _ : state) {
        form.searchBox()->setText(text);
        form.textSearch();
        form.grid()->view()->viewport()->repaint();
        rows = form.grid()->rowCount();
        state.PauseTiming();
        form.clearScreen();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}

} // namespace

BENCHMARK(BM_StoksearchCodeFragment)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LikeScanCodeFragment)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoksearchAllTwoWords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LikeScanTwoWords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstSearchOfAConnection)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FirstSearchUnprepared)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EnterToPaintedGrid)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Connection::setEmbeddedEngineFactory(&EmbeddedEngine::open);
    SilentDialogs dialogs;
    Dialogs::setBackend(&dialogs);

    g_path = searchCatalogue("B2B_BENCH_SEARCH_DB");
    TDM dm;
    DM = &dm;
    g_dm = &dm;
    dm.VelmData->configure(settings());
    dm.VelmData->open();
    dm.Cari->close();
    dm.Cari->setParam(QStringLiteral("CODE"), QString::fromUtf8(erp::demo::dealers()[0].code));
    dm.Cari->open();
    runSearch(*dm.TESTARA, kCodeFragment); // builds the key index once

    benchmark::Initialize(&argc, argv);
    const BenchPairs pairs{{"BM_StoksearchCodeFragment", "BM_LikeScanCodeFragment"},
                           {"BM_StoksearchAllTwoWords", "BM_LikeScanTwoWords"},
                           {"BM_FirstSearchOfAConnection/iterations:5", "BM_StoksearchCodeFragment"},
                           {"BM_FirstSearchUnprepared/iterations:3", "BM_StoksearchCodeFragment"}};
    RatioReporter reporter(pairs);
    reporter.setProcessorTimePairs(pairs); // the machine is shared: processor time is the steadier figure
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    Dialogs::setBackend(nullptr);
    DM = nullptr;
    return 0;
}
