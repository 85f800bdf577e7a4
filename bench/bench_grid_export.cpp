// "Excel'e Aktar" of a data grid over 100,000 product rows of 19 columns. Budget: <= 3 s, and <= 1.5x the
// bare workbook library writing the same cells (no formats, no grid) in the same run. The writer streams
// rows in constant memory: the run reports how much the peak resident size grew during the export, which
// stays a few megabytes whatever the number of rows.
#include "bench/BenchRatio.h"
#include "bench/ProductGrid.h"
#include "bench/SilentProgress.h"
#include "data/Connection.h"
#include "data/DataSet.h"
#include "data/DataSource.h"
#include "erp/EmbeddedEngine.h"
#include "grid/DataGrid.h"
#include "grid/GridTable.h"
#include "report/TableExport.h"
#include "toolkit/GridTexts.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <xlsxwriter.h>

namespace {

const int Rows = 100000;

ProductGrid* g = nullptr;

// Every field of the product row as a column, prices in their display patterns.
void addColumns(DataGrid& grid, const DataSet& products)
{
    for (int f = 0; f < products.fieldCount(); ++f) {
        const QString name = products.fieldName(f);
        const bool number = products.fieldType(f) == FieldType::Float || products.fieldType(f) == FieldType::Integer;
        GridColumn& c = grid.addColumn(name, name, number ? GridColumn::Kind::Number : GridColumn::Kind::Text);
        if (name == u"FIYATI" || name == u"ISKONTO" || name == u"ISKONTO2")
            c.displayPattern = QStringLiteral("#,##0.00");
        else if (name == u"ISKONTOLUSU" || name == u"DOVIZLITL") {
            c.displayPattern = QStringLiteral("#,##0.00 TL");
            c.summary = GridColumn::Summary::Sum;
        }
    }
    grid.columnsChanged();
    grid.setFooterVisible(true);
}

double peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void BM_GridToXlsx(benchmark::State& state)
{
    const QString path = g->dir.filePath(QStringLiteral("grid.xlsx"));
    SilentProgress progress;
    ExportProgress::setCurrent(&progress);
    const double before = peakRssMb();
    for (auto _ : state) {
        const GridTable table = g->grid->table();
        if (report::exportTable(table, path) != report::ExportResult::Written)
            state.SkipWithError("not written");
    }
    state.counters["peak_rss_growth_mb"] = peakRssMb() - before;
    state.counters["peak_rss_mb"] = peakRssMb();
    state.counters["file_mb"] = double(QFile(path).size()) / 1e6;
    state.counters["cells"] = double(Rows) * g->products->fieldCount();
    ExportProgress::setCurrent(nullptr);
}

// The same cells straight from the dataset into the library, no formats.
void BM_BareXlsx(benchmark::State& state)
{
    const QByteArray path = QFile::encodeName(g->dir.filePath(QStringLiteral("bare.xlsx")));
    DataSet& ds = *g->products;
    const int fields = ds.fieldCount();
    for (auto _ : state) {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        lxw_workbook* workbook = workbook_new_opt(path.constData(), &options);
        lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
        for (int f = 0; f < fields; ++f)
            worksheet_write_string(sheet, 0, lxw_col_t(f), ds.fieldName(f).toUtf8().constData(), nullptr);
        for (int r = 0; r < ds.recordCount(); ++r) {
            for (int f = 0; f < fields; ++f) {
                const QVariant v = ds.value(r, f);
                if (v.isNull())
                    continue;
                if (v.typeId() == QMetaType::QString)
                    worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(f), v.toString().toUtf8().constData(),
                                           nullptr);
                else
                    worksheet_write_number(sheet, lxw_row_t(r + 1), lxw_col_t(f), v.toDouble(), nullptr);
            }
        }
        if (workbook_close(workbook) != LXW_NO_ERROR)
            state.SkipWithError("not written");
    }
}

} // namespace

BENCHMARK(BM_GridToXlsx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareXlsx)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Connection::setEmbeddedEngineFactory(&EmbeddedEngine::open);
    GridTexts::install();
    ProductGrid fixture(Rows);
    g = &fixture;
    addColumns(*fixture.grid, *fixture.products);
    fixture.grid->setDataSource(fixture.source.get());
    fixture.grid->resize(1900, 1080);

    benchmark::Initialize(&argc, argv);
    BudgetReporter reporter({{"BM_GridToXlsx", "BM_BareXlsx"}}, {{"BM_GridToXlsx", 3000}},
                            {{"BM_GridToXlsx", "BM_BareXlsx"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    fixture.grid.reset();
    return 0;
}
