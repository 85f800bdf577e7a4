// Quick order from a list. Printed: the time to read and look up 500 pasted lines on the 200,000-product
// demo database (goal: at most 1 s; also with blanks between code and quantity, every line looked up two
// ways), and the time to add 500 lines to the basket next to the bare basket
// inserts of the same rows in one transaction (goal: at most 2x).
//
// The 200,000-product database is the search benchmark's (B2B_BENCH_SEARCH_DB, generated once into the
// temporary folder); it is only read. The adding runs on a small demo database of its own.
#include "bench/BenchRatio.h"
#include "bench/SearchCatalogue.h"
#include "bench/SilentDialogs.h"
#include "bench/SilentProgress.h"
#include "data/Connection.h"
#include "data/TDM.h"
#include "erp/DemoData.h"
#include "erp/EmbeddedEngine.h"
#include "orders/QuickOrder.h"
#include "orders/QuickOrderList.h"
#include "platform/Clock.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kLines = 500;

// A data module on a database with the demo's first dealer logged in.
std::unique_ptr<TDM> openSession(const QString& path)
{
    auto dm = std::make_unique<TDM>();
    ConnectionSettings settings;
    settings.dataSource = QStringLiteral("sqlite:") + path;
    dm->VelmData->configure(settings);
    dm->VelmData->open();
    dm->Cari->setParam(QStringLiteral("CODE"), QString::fromUtf8(erp::demo::dealers()[0].code));
    dm->Cari->open();
    return dm;
}

// 500 lines as a dealer pastes them: mostly product codes written with other separators and in lower case,
// some OEM numbers and second codes, every one with a quantity.
QString pastedList(TDM& dm, int products)
{
    Engine& engine = dm.VelmData->engine();
    const int step = products / kLines;
    const ResultSet r =
        engine.query(QStringLiteral("SELECT KOD, OZELALAN1, OZELALAN6 FROM STOK WHERE ID % ? = 0 ORDER BY ID LIMIT ?"),
                     {step, kLines});
    QStringList lines;
    for (int i = 0; i < r.rowCount(); ++i) {
        QString code = r.at(i, 0).toString();
        if (i % 10 == 8 && !r.at(i, 1).toString().isEmpty())
            code = r.at(i, 1).toString();
        else if (i % 10 == 9 && !r.at(i, 2).toString().isEmpty())
            code = r.at(i, 2).toString();
        else if (i % 2)
            code = code.toLower().replace(u'-', u'.');
        lines << QStringLiteral("%1\t%2").arg(code).arg(1 + i % 5);
    }
    return lines.join(u'\n');
}

struct Search {
    std::unique_ptr<TDM> dm;
    QString list;
};

Search& search()
{
    static Search s;
    if (s.dm)
        return s;
    const QString path = searchCatalogue("B2B_BENCH_SEARCH_DB");
    s.dm = openSession(path);
    s.list = pastedList(*s.dm, kCatalogueProducts);
    return s;
}

void BM_ResolvePastedList(benchmark::State& state)
{
    Search& s = search();
    DM = s.dm.get();
    SilentProgress progress;
    {
        QuickOrder warm; // the connection's first search builds the key index
        warm.resolve(QuickOrderList::fromText(QStringLiteral("X")), progress);
    }
    int found = 0;
    for (auto _ : state) {
        QuickOrder order;
        if (!order.resolve(QuickOrderList::fromText(s.list), progress))
            state.SkipWithError("cancelled");
        found = order.count(QuickOrder::Status::Found);
    }
    state.counters["found"] = found;
    DM = nullptr;
}

// The same list with codes written in groups and blanks before the quantity ("ege my000015 3"), as an e-mail
// brings it: each line may also be a code as a whole, so each is looked up both ways (the worst case).
void BM_ResolveListWithBlanks(benchmark::State& state)
{
    Search& s = search();
    DM = s.dm.get();
    SilentProgress progress;
    {
        QuickOrder warm;
        warm.resolve(QuickOrderList::fromText(QStringLiteral("X")), progress);
    }
    const QString list = QString(s.list).replace(u'\t', u' ').replace(u'-', u' ').replace(u'.', u' ');
    int found = 0;
    for (auto _ : state) {
        QuickOrder order;
        if (!order.resolve(QuickOrderList::fromText(list), progress))
            state.SkipWithError("cancelled");
        found = order.count(QuickOrder::Status::Found);
    }
    state.counters["found"] = found;
    DM = nullptr;
}

struct Basket {
    QTemporaryDir dir;
    std::unique_ptr<TDM> dm;
    QString list;
};

Basket& basket()
{
    static Basket b;
    if (b.dm)
        return b;
    const QString path = b.dir.filePath(QStringLiteral("quick.db"));
    erp::demo::Options options;
    options.products = 2000;
    erp::demo::generateFile(path, options, true);
    b.dm = openSession(path);
    b.list = pastedList(*b.dm, 2000);
    return b;
}

void emptyBasket(TDM& dm)
{
    dm.VelmData->engine().execute(QStringLiteral("DELETE FROM KRV_BASKET WHERE CARIID=?"),
                                  {erp::demo::dealers()[0].id});
}

void BM_AddListToBasket(benchmark::State& state)
{
    Basket& b = basket();
    DM = b.dm.get();
    SilentProgress progress;
    const QList<QuickOrderLine> lines = QuickOrderList::fromText(b.list);
    int added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        emptyBasket(*b.dm);
        QuickOrder order;
        order.resolve(lines, progress);
        state.ResumeTiming();
        const QuickOrder::Outcome outcome = order.addToBasket(progress);
        added = outcome.added + outcome.raised;
    }
    if (added != kLines)
        state.SkipWithError("not every line was added");
    state.counters["lines"] = added;
    emptyBasket(*b.dm);
    DM = nullptr;
}

// The same basket rows written by hand in one transaction.
void BM_BareBasketInserts(benchmark::State& state)
{
    Basket& b = basket();
    Engine& engine = b.dm->VelmData->engine();
    const int dealer = erp::demo::dealers()[0].id;
    const QDateTime now = Clock::now();
    for (auto _ : state) {
        state.PauseTiming();
        emptyBasket(*b.dm);
        state.ResumeTiming();
        engine.beginTransaction();
        for (int i = 1; i <= kLines; ++i)
            engine.execute(QStringLiteral("INSERT INTO KRV_BASKET (CARIID, STOKID, MIKTAR, FIYAT, TUTAR, ONAY, BEKLET, "
                                          "TARIH, SAAT, KDVDURUM, ISKONTO1, ISKONTO2, ISKONTO3, ISKONTO4, ISKONTO5, "
                                          "KAMPANYAFIYAT, ISKONTOLUFIYAT, KDVORAN) "
                                          "VALUES (?,?,2,120,240,1,0,?,?,1,10,5,0,0,0,120,102.6,20)"),
                           {dealer, i * 4, QDateTime(now.date(), QTime(0, 0)), now});
        engine.commit();
    }
    state.counters["lines"] = kLines;
    emptyBasket(*b.dm);
}

BENCHMARK(BM_ResolvePastedList)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ResolveListWithBlanks)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AddListToBasket)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_BareBasketInserts)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // the demo generator draws its pictures with QPainter
    QApplication app(argc, argv);
    Clock::pinTimeZone();
    Connection::setEmbeddedEngineFactory(&EmbeddedEngine::open);
    Clock::setNow([] { return QDateTime(QDate(2026, 6, 15), QTime(14, 30)); });
    SilentDialogs dialogs;
    Dialogs::setBackend(&dialogs);
    benchmark::Initialize(&argc, argv);
    // Processor time too: on a machine shared with other work the real times carry the others' load.
    const BenchPairs pairs{{"BM_AddListToBasket/iterations:20", "BM_BareBasketInserts/iterations:20"}};
    BudgetReporter reporter(pairs, {{"BM_ResolvePastedList/iterations:3", 1000.0}}, pairs);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    Dialogs::setBackend(nullptr);
    return 0;
}
