// Start-up to the login window: creating it fetches the settings page from the vendor's server (here on
// loopback). Budget: at most 0.5 s. The bare GET of the same page is the baseline of the ratio.
#include "bench/BenchRatio.h"
#include "login/TLoginForm.h"
#include "platform/Http.h"
#include "platform/ProgramFolder.h"
#include "platform/Radix64.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <httplib.h>
#include <thread>

namespace {

// Filled by main with the loopback server's address before any benchmark runs, so both benchmarks
// reach the same server.
std::string g_base;

void BM_PageGet(benchmark::State& state)
{
    // The URL is built once outside the loop, so only the GET itself is timed.
    const QUrl url(QString::fromStdString(g_base) + QStringLiteral("/cnn/BENCHPAGE001.html"));
    for (auto _ : state)
        benchmark::DoNotOptimize(Http::get(url));
}
BENCHMARK(BM_PageGet)->Unit(benchmark::kMillisecond);

void BM_LoginWindowCreation(benchmark::State& state)
{
    for (auto _ : state) {
        TLoginForm form;
        // The page served by main has seven encoded entries, the last one empty, so any other
        // count means the page was not read.
        if (form.SettingsLines.size() != 7)
            state.SkipWithError("settings page not read");
    }
}
BENCHMARK(BM_LoginWindowCreation)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    std::string page;
    // Each entry is encoded with EncodeText64 and ends with "<br>\r\n", one per line of the
    // settings page.
    for (const char* line : {"-", "sqlite:erp.db", "ERP", "secret", "b2b", "2.74", ""})
        page += EncodeText64(QString::fromLatin1(line)).toStdString() + "<br>\r\n";
    httplib::Server server;
    server.Get("/cnn/BENCHPAGE001.html",
               [&](const httplib::Request&, httplib::Response& res) { res.set_content(page, "text/html"); });
    // Binding to any free port before listening lets g_base hold the real port before the server
    // thread starts.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    g_base = "http://127.0.0.1:" + std::to_string(port);

    QTemporaryDir folder;
    ProgramFolder::setPath(folder.path());
    // setup.ini points the updater at the loopback server and names BENCHPAGE001, the only route
    // the server answers.
    QFile ini(folder.filePath(QStringLiteral("setup.ini")));
    ini.open(QIODevice::WriteOnly);
    ini.write(
        ("[Updater]\nUpdaterBaseUrl=" + g_base + "\nSettingsPageName=BENCHPAGE001\nUpdaterPublisher=x\n").c_str());
    ini.close();

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(std::vector<std::pair<std::string, std::string>>{{"BM_LoginWindowCreation", "BM_PageGet"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Stopping the server ends listen_after_bind, so the join returns.
    server.stop();
    thread.join();
    return 0;
}
