// "Giriş" to the painted main window: the login window's click until the main window has painted itself with
// the search window, the basket listing and the status bar, on an embedded ERP of 200,000 products and a
// dealer with 50 basket lines. Budget: 0.5 s. Next to it, the parts the dealer waits for, each alone: the
// dealer's row, the basket listing and the main window's paint, so the run shows where the time goes.
//
// The database is generated once (B2B_BENCH_LOGIN_DB, default a file in the temporary folder) and a copy
// of it is used by each run.

#include "bench/BenchRatio.h"
#include "bench/SearchCatalogue.h"
#include "bench/SilentDialogs.h"

#include "app/BasketStore.h"
#include "app/TB2BMain.h"
#include "data/Connection.h"
#include "data/TDM.h"
#include "erp/DemoData.h"
#include "erp/EmbeddedEngine.h"
#include "erp/SearchKeyIndex.h"
#include "erp/SqliteDb.h"
#include "login/TLoginForm.h"
#include "platform/CapsLock.h"
#include "platform/Clock.h"
#include "platform/MachineId.h"
#include "platform/ProgramFolder.h"
#include "startup/Startup.h"
#include "toolkit/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kBasketLines = 50;

QString dealerCode()
{
    return QString::fromUtf8(erp::demo::dealers()[0].code);
}

// The dealer's basket: 50 lines of products spread over the catalogue.
void fillBasket(const QString& path)
{
    SqliteDb db(path);
    const qint64 dealer =
        db.query(QStringLiteral("SELECT ID FROM CARI WHERE KOD=?"), {dealerCode()}).at(0, 0).toLongLong();
    db.execute(QStringLiteral("DELETE FROM KRV_BASKET WHERE CARIID=?"), {dealer});
    db.script(QStringLiteral("BEGIN"));
    for (int i = 0; i < kBasketLines; ++i)
        db.execute(
            QStringLiteral("INSERT INTO KRV_BASKET (CARIID, STOKID, TARIH, SAAT, MIKTAR, FIYAT, TUTAR, ONAY, BEKLET,"
                           " KDVDURUM, ISKONTO1, ISKONTO2, ISKONTO3, ISKONTO4, ISKONTO5, KAMPANYAFIYAT,"
                           " ISKONTOLUFIYAT, KDVORAN) SELECT ?, ID, '2026-12-16', '2026-12-16 11:20:00', 2, 100,"
                           " 200, ?, 0, 1, 0, 0, 0, 0, 0, 100, 100, 20 FROM STOK WHERE ID=?"),
            {dealer, i % 2, 1 + i * (kCatalogueProducts / kBasketLines)});
    db.script(QStringLiteral("COMMIT"));
}

void showLoginAgain()
{
    B2BMain->hide();
    LoginForm->show();
    LoginForm->codeBox()->setText(dealerCode());
    LoginForm->passwordBox()->setText(QString::fromUtf8(erp::demo::dealers()[0].password));
    QApplication::processEvents();
}

void BM_GirisToPaintedMainWindow(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        showLoginAgain();
        state.ResumeTiming();
        LoginForm->btnGirisClick();
        QApplication::processEvents(); // the layout and the timers of 0 ms the windows start when shown
        B2BMain->repaint();            // paints the search window, the basket listing and the status bar in it
    }
    if (!B2BMain->isVisible() || DM->BasketGet->recordCount() != kBasketLines)
        state.SkipWithError("the login did not reach the main window with the basket");
}

// The parts alone, on the same connection.
void BM_DealerRow(benchmark::State& state)
{
    for (auto _ : state) {
        DM->Cari->close();
        DM->Cari->setParam(QStringLiteral("CODE"), dealerCode());
        DM->Cari->open();
    }
}

void BM_BasketListing(benchmark::State& state)
{
    for (auto _ : state)
        BasketStore::session().ReloadBasket(BasketStore::Listing::Search);
}

void BM_MainWindowPaint(benchmark::State& state)
{
    for (auto _ : state)
        B2BMain->repaint();
}

} // namespace

BENCHMARK(BM_GirisToPaintedMainWindow)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_DealerRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BasketListing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainWindowPaint)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Clock::pinTimeZone(); // as the program does at start
    Connection::setEmbeddedEngineFactory(&EmbeddedEngine::open);
    SilentDialogs dialogs;
    Dialogs::setBackend(&dialogs);
    MachineId::setOverride(QStringLiteral("BFEBFBFF000906EA"));
    bool capsLock = false;
    CapsLock::setOverride(&capsLock);

    const QString generated = searchCatalogue("B2B_BENCH_LOGIN_DB");
    QTemporaryDir folder;
    ProgramFolder::setPath(folder.path());
    const QString path = folder.filePath(QStringLiteral("erp.db"));
    QFile::copy(generated, path);
    fillBasket(path);

    Startup::createWindows();
    // The start-up check of the login window (settings page, updater, runtime) is not what is measured: it
    // runs once, on the first activation, and fails here without a settings page; the connection is then
    // configured for the benchmark's database.
    try {
        LoginForm->FormActivate();
    } catch (const std::exception&) {
    }
    ConnectionSettings settings;
    settings.dataSource = QStringLiteral("sqlite:") + path;
    DM->VelmData->configure(settings);
    DM->VelmData->open();
    showLoginAgain();
    // The first login of the process, timed alone: it also registers this machine for the dealer and meets
    // every window's first show; the timed logins below find all that done.
    QElapsedTimer first;
    first.start();
    LoginForm->btnGirisClick();
    QApplication::processEvents();
    B2BMain->repaint();
    const double firstMs = double(first.nsecsElapsed()) / 1e6;
    // The key index the login started in the background is ready before the timed logins, which find it current.
    erp::waitForBackgroundSearchIndex(static_cast<EmbeddedEngine&>(DM->VelmData->engine()).db());

    benchmark::Initialize(&argc, argv);
    BudgetReporter reporter({}, {{"BM_GirisToPaintedMainWindow/iterations:10", 500.0}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("first login of the process: %.1f ms of 500 ms: %s\n", firstMs, firstMs <= 500 ? "kept" : "EXCEEDED");
    benchmark::Shutdown();
    Startup::destroyWindows();
    CapsLock::setOverride(nullptr);
    Dialogs::setBackend(nullptr);
    return 0;
}
