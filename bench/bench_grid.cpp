// The data grid over 100,000 product rows of 19 columns. Budgets: binding <= 100 ms, a value filter <= 50 ms,
// a filter drop-down's distinct values <= 100 ms, a full repaint of a 1080-pixel-high view <= 16 ms, and at
// most 50 bytes per cell added by the grid beyond the dataset. A QSortFilterProxyModel doing the same value
// filter over the same data source is measured beside it for scale.
#include "bench/BenchRatio.h"
#include "bench/ProductGrid.h"
#include "data/Connection.h"
#include "data/DataSet.h"
#include "data/DataSource.h"
#include "erp/EmbeddedEngine.h"
#include "erp/SqliteDb.h"
#include "grid/DataGrid.h"
#include "toolkit/GridTexts.h"

#include <QApplication>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>

#include <malloc.h>

namespace {

// BM_ValueFilter expects Rows / 40 = 2,500 rows for one brand, and BM_MemoryPerCell divides the
// heap growth by Rows × 19 cells.
const int Rows = 100000;

// The two indices stay -1 until main has added the columns and looked them up by field name.
struct Fixture : ProductGrid {
    Fixture()
        : ProductGrid(Rows)
    {
    }
    int brandColumn = -1;
    int codeColumn = -1;
};
// Every benchmark shares this one grid, so each one binds the source itself at its start instead
// of relying on the state the previous one left.
Fixture* g = nullptr;

// The search window's columns over the product row.
void addSearchColumns(DataGrid& grid)
{
    using K = GridColumn::Kind;
    grid.addColumn(QStringLiteral("MIKTAR"), QString(), K::Image);
    grid.addColumn(QStringLiteral("KAMPANYADURUMU"), QString(), K::Image);
    GridColumn& code = grid.addColumn(QStringLiteral("KOD"), QStringLiteral("Ürün Kodu"));
    code.summary = GridColumn::Summary::Count;
    grid.addColumn(QStringLiteral("ADI"), QStringLiteral("Ürün Adı")).width = 260;
    grid.addColumn(QStringLiteral("OZELALAN1"), QStringLiteral("Oem No"));
    grid.addColumn(QStringLiteral("OZELALAN6"), QStringLiteral("Oem No 2"));
    grid.addColumn(QStringLiteral("FIYATI"), QStringLiteral("Liste Fiyatı"), K::Number).displayPattern =
        QStringLiteral("#,##0.00");
    grid.addColumn(QStringLiteral("SEMBOL"), QStringLiteral("Döviz"));
    grid.addColumn(QStringLiteral("MIKTAR"), QStringLiteral("Stok Durumu"));
    grid.addColumn(QStringLiteral("MARKA"), QStringLiteral("Marka"));
    grid.addColumn(QStringLiteral("BIRIM"), QStringLiteral("Birim"));
    grid.addColumn(QStringLiteral("ISKONTO"), QStringLiteral("1. İskonto Oranı %"), K::Number);
    grid.addColumn(QStringLiteral("ISKONTO2"), QStringLiteral("2. İskonto Oranı %"), K::Number);
    GridColumn& net = grid.addColumn(QStringLiteral("ISKONTOLUSU"), QStringLiteral("Net Fiyat (KDV Dahil)"), K::Number);
    net.displayPattern = QStringLiteral("#,##0.00 TL");
    net.summary = GridColumn::Summary::Sum;
    grid.addColumn(QStringLiteral("RESIMDURUM"), QStringLiteral("Resim"), K::Image);
    // An empty field name: this button column is bound to no field.
    grid.addColumn(QString(), QStringLiteral("Sepete Ekle"), K::Button).buttonText = QStringLiteral("Sepete Ekle");
    grid.addColumn(QStringLiteral("DOVIZLITL"), QStringLiteral("Döviz TL"), K::Number).displayPattern =
        QStringLiteral("#,##0.00 TL");
    grid.addColumn(QStringLiteral("PROGRAM_ADI"), QStringLiteral("Resim Adı"));
    grid.addColumn(QStringLiteral("ORAN"), QStringLiteral("KDV"), K::Number);
    grid.setFooterVisible(true);
    grid.setRowsGrowWithText(true);
}

// Trimming first hands freed memory back, so the before and after readings differ by the blocks
// actually live.
size_t heapInUse()
{
    malloc_trim(0);
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd; // small blocks and mmapped large ones
}

// Only binding is timed; unbinding happens while the clock is paused, so every iteration starts
// from an unbound grid.
void BM_Bind(benchmark::State& state)
{
    for (auto _ : state) {
        g->grid->setDataSource(g->source.get());
        state.PauseTiming();
        g->grid->setDataSource(nullptr);
        state.ResumeTiming();
    }
    state.counters["budget_ms"] = 100;
}

// The row-count check and clearFilter run paused, so only applying the filter is timed; a miss
// marks the run as an error.
void BM_ValueFilter(benchmark::State& state)
{
    g->grid->setDataSource(g->source.get());
    const FilterNode brand =
        FilterNode::condition(QStringLiteral("MARKA"), FilterOperator::Equal, {QStringLiteral("MARKA7")});
    for (auto _ : state) {
        g->grid->setColumnFilter(g->brandColumn, brand);
        state.PauseTiming();
        if (g->grid->rowCount() != Rows / 40)
            state.SkipWithError("wrong rows");
        g->grid->clearFilter();
        state.ResumeTiming();
    }
    state.counters["budget_ms"] = 50;
}

// Filters the same source model on the MARKA field. setFilterFixedString keeps rows whose value
// contains the text, so its row set need not equal the grid's Equal condition.
void BM_ProxyValueFilter(benchmark::State& state)
{
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(g->source.get());
    proxy.setFilterKeyColumn(g->products->fieldIndex(QStringLiteral("MARKA")));
    for (auto _ : state) {
        proxy.setFilterFixedString(QStringLiteral("MARKA7"));
        benchmark::DoNotOptimize(proxy.rowCount());
        state.PauseTiming();
        proxy.setFilterFixedString(QString());
        state.ResumeTiming();
    }
}

void BM_DistinctValues(benchmark::State& state)
{
    g->grid->setDataSource(g->source.get());
    // Arg 0 measures the code column and Arg 1 the brand column; the values counter, computed
    // after the loop, records how many distinct values came back.
    const int column = state.range(0) == 0 ? g->codeColumn : g->brandColumn;
    for (auto _ : state)
        benchmark::DoNotOptimize(g->grid->model()->distinctValues(column).size());
    state.counters["budget_ms"] = 100;
    state.counters["values"] = double(g->grid->model()->distinctValues(column).size());
}

// The 1080-pixel-high view of the budget. processEvents lets the show take effect and row heights
// are computed once, both before the loop, so the repaints are what is timed.
void BM_FullRepaint(benchmark::State& state)
{
    g->grid->setDataSource(g->source.get());
    g->grid->resize(1900, 1080);
    g->grid->show();
    QApplication::processEvents();
    g->grid->updateVisibleRowHeights();
    for (auto _ : state)
        g->grid->view()->viewport()->repaint();
    state.counters["budget_ms"] = 16;
}

void BM_Sort(benchmark::State& state)
{
    g->grid->setDataSource(g->source.get());
    for (auto _ : state) {
        g->grid->sortByColumn(g->codeColumn, Qt::DescendingOrder);
        state.PauseTiming();
        // Column -1 undoes the sort outside the timing, so every iteration sorts from the same
        // unsorted order.
        g->grid->sortByColumn(-1, Qt::AscendingOrder);
        state.ResumeTiming();
    }
}

// A report or a window walking every row of a dataset the grid shows: the grid follows each move.
void BM_WalkBound(benchmark::State& state)
{
    // Arg 0 walks the dataset with no grid bound and Arg 1 with the grid following each move; main
    // pairs /1 against /0.
    g->grid->setDataSource(state.range(0) ? g->source.get() : nullptr);
    for (auto _ : state) {
        for (g->products->first(); !g->products->eof(); g->products->next())
            benchmark::DoNotOptimize(g->products->recNo());
    }
    // Leaves the grid bound again whatever the argument was.
    g->grid->setDataSource(g->source.get());
}

// Heap a fresh grid adds on top of the open dataset once bound, sorted, filtered and painted.
void BM_MemoryPerCell(benchmark::State& state)
{
    // Building the grid is inside the heap window but outside the timing, so the byte figures
    // include the widget and its columns while the time covers only binding, sorting, filtering
    // and painting.
    for (auto _ : state) {
        state.PauseTiming();
        const size_t before = heapInUse();
        auto grid = std::make_unique<DataGrid>();
        addSearchColumns(*grid);
        grid->resize(1900, 1080);
        grid->show();
        state.ResumeTiming();
        grid->setDataSource(g->source.get());
        grid->sortByColumn(g->codeColumn, Qt::AscendingOrder);
        grid->setColumnFilter(g->brandColumn, FilterNode::condition(QStringLiteral("MARKA"), FilterOperator::NotEqual,
                                                                    {QStringLiteral("X")}));
        QApplication::processEvents();
        grid->view()->viewport()->repaint();
        state.PauseTiming();
        const size_t after = heapInUse();
        // For example, a growth of 95,000,000 bytes over 100,000 × 19 = 1,900,000 cells gives 50
        // bytes per cell, exactly the budget.
        state.counters["bytes_per_cell"] = (double(after) - double(before)) / (double(Rows) * 19);
        state.counters["grid_bytes"] = double(after) - double(before);
        state.counters["budget_bytes_per_cell"] = 50;
        // Destroyed while paused, so its teardown adds no time.
        grid.reset();
        state.ResumeTiming();
    }
}

} // namespace

// Registered first, so it runs before the other benchmarks in the default order.
BENCHMARK(BM_MemoryPerCell)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bind)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValueFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProxyValueFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DistinctValues)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkBound)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Falls back to the offscreen platform when none is set, so the grid can be shown and painted
    // without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Connection::setEmbeddedEngineFactory(&EmbeddedEngine::open);
    GridTexts::install();
    Fixture fixture;
    g = &fixture;
    // Columns are added once to the shared grid, and only then can the two indices be found by
    // field name.
    addSearchColumns(*fixture.grid);
    fixture.brandColumn = fixture.grid->columnIndex(QStringLiteral("MARKA"));
    fixture.codeColumn = fixture.grid->columnIndex(QStringLiteral("KOD"));

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(std::vector<std::pair<std::string, std::string>>{{"BM_ValueFilter", "BM_ProxyValueFilter"},
                                                                            {"BM_WalkBound/1", "BM_WalkBound/0"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    fixture.grid.reset();
    return 0;
}
