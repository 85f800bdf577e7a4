// "Tüm Ürünlerin Fiyat Listesi": every active product with the dealer's net prices, read a page at a time and
// streamed to the workbook. Budget: 200,000 products <= 10 s; the time grows with the products (the ratio of
// the two sizes stays near 10) and memory stays flat: the run reports the peak resident size after each size,
// the small one first, so the large one's figure shows what it added.
#include "bench/BenchRatio.h"
#include "bench/SilentProgress.h"
#include "catalogue/PriceList.h"
#include "data/Connection.h"
#include "erp/DemoData.h"
#include "erp/EmbeddedEngine.h"
#include "erp/SqliteDb.h"
#include "platform/Clock.h"
#include "report/TableExport.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>

namespace {

QTemporaryDir* g_dir = nullptr;

double peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// A demo ERP of `products` products: the demo's own 40, each copied round-robin (prices, currencies, VAT,
// brands, discount groups and units as the original's) under codes of their own.
QString catalogue(int products)
{
    const QString path = g_dir->filePath(QStringLiteral("erp_%1.db").arg(products));
    if (QFile::exists(path))
        return path;
    erp::demo::Options options;
    options.products = 40;
    erp::demo::generateFile(path, options, true);
    SqliteDb db(path, SqliteDb::Mode::OpenExisting);
    db.script(QStringLiteral(
                  "BEGIN;"
                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < %1)"
                  " INSERT INTO STOK (ID, KOD, ADI, KDVID, OZELALAN1, OZELGRUP1, OZELGRUP8)"
                  " SELECT 1000000 + i, 'PL-' || printf('%07d', i), 'PARÇA ' || i, S.KDVID, 'OEM-' || i, S.OZELGRUP1,"
                  " S.OZELGRUP8 FROM n JOIN STOK S ON S.ID = 1 + i % 40;"
                  "INSERT INTO STK_FIYAT (STOKID, TIP, DEFFIYAT, KDVDAHIL, DOVIZID, FIYAT)"
                  " SELECT S.ID, 'S', 1, F.KDVDAHIL, F.DOVIZID, F.FIYAT + S.ID % 97 FROM STOK S"
                  " JOIN STK_FIYAT F ON F.STOKID = 1 + (S.ID - 1000000) % 40 AND F.TIP = 'S' AND F.DEFFIYAT = 1"
                  " WHERE S.ID > 1000000;"
                  "INSERT INTO STK_BIRIM (STOKID, SIRANO, BIRIMID) SELECT S.ID, 0, B.BIRIMID FROM STOK S"
                  " JOIN STK_BIRIM B ON B.STOKID = 1 + (S.ID - 1000000) % 40 AND B.SIRANO = 0 WHERE S.ID > 1000000;"
                  "COMMIT;")
                  .arg(products - 40));
    return path;
}

// The first demo dealer's discount group.
QVariant dealerGroup(int products)
{
    SqliteDb db(catalogue(products), SqliteDb::Mode::OpenExisting);
    return db.query(QStringLiteral("SELECT OZELGRUP1 FROM CARI WHERE ID=?"), {erp::demo::dealers()[0].id}).at(0, 0);
}

void BM_CataloguePriceList(benchmark::State& state)
{
    const int products = int(state.range(0));
    Connection connection(QStringLiteral("VelmData"));
    connection.configure({QStringLiteral("sqlite:") + catalogue(products), QString(), QString(), QString(), QString()});
    connection.open();
    const QString out = g_dir->filePath(QStringLiteral("fiyat_%1.xlsx").arg(products));
    SilentProgress progress;
    ExportProgress::setCurrent(&progress);
    int rows = 0;
    for (auto _ : state) {
        const CataloguePriceList list(&connection, QString(), dealerGroup(products));
        rows = list.rowCount();
        if (report::exportTable(list, out) != report::ExportResult::Written)
            state.SkipWithError("not written");
    }
    ExportProgress::setCurrent(nullptr);
    if (rows != products)
        state.SkipWithError("not every product listed");
    state.counters["products"] = rows;
    state.counters["peak_rss_mb"] = peakRssMb();
    state.counters["file_mb"] = double(QFile(out).size()) / 1e6;
}

} // namespace

// The small size first: the peak resident size only grows, so the large size's figure is what it added.
BENCHMARK(BM_CataloguePriceList)->Arg(20000)->Arg(200000)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Clock::pinTimeZone();
    Connection::setEmbeddedEngineFactory(&EmbeddedEngine::open);
    QTemporaryDir dir;
    g_dir = &dir;
    // Made before the measured runs: generating is not what is measured.
    catalogue(20000);
    catalogue(200000);

    benchmark::Initialize(&argc, argv);
    BudgetReporter reporter({{"BM_CataloguePriceList/200000/iterations:1", "BM_CataloguePriceList/20000/iterations:1"}},
                            {{"BM_CataloguePriceList/200000/iterations:1", 10000}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
