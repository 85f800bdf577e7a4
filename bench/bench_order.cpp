// Sending a basket of marked lines as an order on the embedded ERP, against the bare inserts of the same rows
// (the header and one SIP_HAR row per line) in one transaction. Printed: the ratio at 200 lines (goal: at
// most 3x), and the time per line at 50, 200 and 800 lines (flat when the cost grows linearly).
#include "bench/BenchRatio.h"
#include "data/Connection.h"
#include "data/TDM.h"
#include "erp/DemoData.h"
#include "erp/EmbeddedEngine.h"
#include "erp/SqliteDb.h"
#include "orders/OrderSender.h"
#include "platform/Clock.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace {

constexpr int kLines[] = {50, 200, 800};
constexpr int kDealer = 201;

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// The demo ERP with enough products for the largest basket, and the dealer logged in on the data module.
TDM& session()
{
    static TDM* dm = nullptr;
    if (dm)
        return *dm;
    Clock::pinTimeZone(); // as the program does at start
    const QString path = folder().filePath(QStringLiteral("order.db"));
    erp::demo::Options options;
    options.products = 1000;
    erp::demo::generateFile(path, options, true);
    dm = new TDM;
    DM = dm;
    ConnectionSettings settings;
    settings.dataSource = QStringLiteral("sqlite:") + path;
    dm->VelmData->configure(settings);
    dm->VelmData->open();
    dm->Cari->setParam(QStringLiteral("CODE"), QString::fromUtf8(erp::demo::dealers()[0].code));
    dm->Cari->open();
    return *dm;
}

Engine& engine()
{
    return session().VelmData->engine();
}

int deliveryMethod()
{
    return engine().query(QStringLiteral("SELECT MIN(ID) FROM GRUP WHERE TIP=1204"), {}).at(0, 0).toInt();
}

void fillBasket(int lines)
{
    engine().execute(QStringLiteral("DELETE FROM KRV_BASKET WHERE CARIID=?"), {kDealer});
    engine().beginTransaction();
    for (int i = 1; i <= lines; ++i)
        engine().execute(QStringLiteral("INSERT INTO KRV_BASKET (CARIID, STOKID, MIKTAR, FIYAT, TUTAR, ONAY, BEKLET) "
                                        "VALUES (?,?,2,120,240,1,0)"),
                         {kDealer, i});
    engine().commit();
}

// Keeps the database the same size from one iteration to the next.
void dropOrders()
{
    engine().execute(QStringLiteral("DELETE FROM SIP_HAR WHERE FISID IN (SELECT ID FROM SIPARIS WHERE FISNO LIKE "
                                    "'B2B-201-9%' OR OZELALAN1='BENCH')"),
                     {});
    engine().execute(QStringLiteral("DELETE FROM SIPARIS WHERE FISNO LIKE 'B2B-201-9%' OR OZELALAN1='BENCH'"), {});
}

void BM_SendOrder(benchmark::State& state)
{
    const int lines = int(state.range(0));
    session();
    const int delivery = deliveryMethod();
    // The dealer's latest order number is moved out of the seeded range so the bench's orders are recognised.
    engine().execute(QStringLiteral("INSERT INTO SIPARIS (TIP, FISNO, CARIID) VALUES (20, 'B2B-201-9000', 201)"), {});
    for (auto _ : state) {
        state.PauseTiming();
        fillBasket(lines);
        state.ResumeTiming();
        if (OrderSender().send(delivery, QStringLiteral("bench")) != OrderSender::Outcome::Sent)
            state.SkipWithError("nothing was sent");
        state.PauseTiming();
        dropOrders();
        engine().execute(QStringLiteral("INSERT INTO SIPARIS (TIP, FISNO, CARIID) VALUES (20, 'B2B-201-9000', 201)"),
                         {});
        state.ResumeTiming();
    }
    dropOrders();
    state.counters["lines"] = lines;
}

// The same rows written by hand: one header, one order line per basket line, in one transaction.
void BM_BareInserts(benchmark::State& state)
{
    const int lines = int(state.range(0));
    session();
    QStringList lineColumns;
    for (const char* c :
         {"SIRANO",        "SIPFISTIP",        "FISID",        "FISTAR",          "KARTTIPI",      "KARTID",
          "BARKODID",      "MIKTAR",           "BIRIMID",      "BIRIM1KATSAYI",   "BIRIM2KATSAYI", "BIRIM3KATSAYI",
          "FIYAT",         "DFIYAT",           "DOVIZID",      "KUR_YEREL",       "KUR_RAPOR",     "TUTAR",
          "DTUTAR",        "KDVORANI",         "KDVMATRAHI",   "KDVTUTARI",       "ISKONTO1",      "ISKONTO2",
          "ISKONTO3",      "ISKONTO4",         "ISKONTO5",     "ISKONTO1TUTAR",   "ISKONTO2TUTAR", "ISKONTO3TUTAR",
          "ISKONTO4TUTAR", "ISKONTO5TUTAR",    "FISISK1TUTAR", "FISISK2TUTAR",    "OTPLANID",      "VADE_TARIHI",
          "DEPOID",        "TESLIM_ED_MIKTAR", "TESLIMEDILDI", "PLAN_TESLIM_TAR", "RESERVE",       "OZELGRUP1",
          "OZELGRUP2",     "OZELALAN1",        "OZELALAN2",    "ACIKLAMA",        "SUBEID",        "YETKIKODID",
          "OWNER_STOK_ID", "OWNER_TREE_ID"})
        lineColumns << QString::fromLatin1(c);
    QStringList marks;
    for (int i = 0; i < lineColumns.size(); ++i)
        marks << QStringLiteral("?");
    const QString insertLine = QStringLiteral("INSERT INTO SIP_HAR (%1) VALUES (%2)")
                                   .arg(lineColumns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    const QDateTime today(QDate(2026, 6, 15), QTime(0, 0));
    for (auto _ : state) {
        engine().beginTransaction();
        engine().execute(QStringLiteral("INSERT INTO SIPARIS (TIP, FISNO, FISTAR, CARIID, STOKTOPLAM, ARATOPLAM, "
                                        "GENELTOPLAM, OZELALAN1, NOTLAR) VALUES (20,'B2B-201-8000',?,201,1,1,1,'BENCH',"
                                        "'bench')"),
                         {today});
        const QVariant id = engine().query(QStringLiteral("SELECT last_insert_rowid()"), {}).at(0, 0);
        for (int i = 1; i <= lines; ++i) {
            // Values of the types the order line carries: numbers, the three dates, the card type, NULL texts.
            QVector<QVariant> values(lineColumns.size(), QVariant(1.0));
            values[0] = i;
            values[2] = id;
            values[4] = QStringLiteral("S");
            values[5] = i;
            for (const char* date : {"FISTAR", "VADE_TARIHI", "PLAN_TESLIM_TAR"})
                values[lineColumns.indexOf(QString::fromLatin1(date))] = today;
            for (const char* text : {"OZELALAN1", "OZELALAN2", "ACIKLAMA"})
                values[lineColumns.indexOf(QString::fromLatin1(text))] = QVariant();
            engine().execute(insertLine, values);
        }
        engine().commit();
        state.PauseTiming();
        dropOrders();
        state.ResumeTiming();
    }
    state.counters["lines"] = lines;
}

BENCHMARK(BM_SendOrder)->Arg(kLines[0])->Arg(kLines[1])->Arg(kLines[2])->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareInserts)->Arg(kLines[0])->Arg(kLines[1])->Arg(kLines[2])->Unit(benchmark::kMillisecond);

// The ratio at 200 lines, and the time per line of each against its 50-line run.
class OrderReporter : public RatioReporter
{
public:
    OrderReporter()
        : RatioReporter(BenchPairs{{"BM_SendOrder/200", "BM_BareInserts/200"}})
    {
    }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration)
                m_perLine[r.run_name.function_name][int(r.counters.at("lines").value)] =
                    r.GetAdjustedCPUTime() / r.counters.at("lines").value;
        RatioReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        RatioReporter::Finalize();
        for (const auto& [name, byLines] : m_perLine) {
            if (!byLines.count(kLines[0]))
                continue;
            for (const auto& [n, t] : byLines)
                std::printf("%s: processor time per line at %d lines: %.1f us (ratio to %d lines: %.2f)\n",
                            name.c_str(), n, t * 1000.0, kLines[0], t / byLines.at(kLines[0]));
        }
    }

private:
    std::map<std::string, std::map<int, double>> m_perLine;
};

} // namespace

int main(int argc, char** argv)
{
    // The demo generator draws its pictures with QPainter.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Connection::setEmbeddedEngineFactory(&EmbeddedEngine::open);
    Clock::setNow([] { return QDateTime(QDate(2026, 6, 15), QTime(14, 30)); });
    benchmark::Initialize(&argc, argv);
    OrderReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
