// Statement-like report (A4 landscape, 8 text objects per master row) written to PDF and to XLSX.
// Budgets: 5,000 rows to PDF within 0.5 s and to XLSX within 1 s; 50,000 rows take about ten times as long
// with the same peak memory (pages are written one at a time).

#include "ReportFixture.h"
#include "bench/BenchRatio.h"
#include "bench/SilentProgress.h"
#include "data/Connection.h"
#include "erp/EmbeddedEngine.h"
#include "platform/Clock.h"
#include "report/ExportProgress.h"
#include "report/PdfExport.h"
#include "report/WorkbookExport.h"

#include <QApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace {

reportfixture::StatementData& dataFor(int rows)
{
    static std::map<int, std::unique_ptr<reportfixture::StatementData>> cache;
    auto& slot = cache[rows];
    if (!slot)
        slot = std::make_unique<reportfixture::StatementData>(rows);
    return *slot;
}

// Resident memory in kB: the current value, or the high-water mark since the last reset.
long statusKb(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(std::strlen(key)));
    return 0;
}

void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

template <typename Export>
void run(benchmark::State& state, Export exportTo, const char* suffix)
{
    const int rows = int(state.range(0));
    auto& data = dataFor(rows);
    DataSetSource source(data.rows.get());
    report::Report r;
    reportfixture::buildStatement(r, &source, nullptr, false);
    // The eighth text of the row: the amount column the statement keeps hidden.
    report::ReportObject& amount =
        r.band(report::BandType::MasterData)
            ->add(report::ReportObject::text(QStringLiteral("HAR_TUTAR_YEREL"), {237, 0, 19, 6},
                                             report::Expr::field(QStringLiteral("HAR_TUTAR_YEREL")),
                                             {QStringLiteral("Arial"), 12, false}, Qt::AlignRight));
    amount.numberFormat = QStringLiteral("#,##0.00");
    const QString path = data.dir.filePath(QStringLiteral("bench.") + QString::fromLatin1(suffix));

    long peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const long base = statusKb("VmRSS:");
        resetPeak();
        state.ResumeTiming();
        exportTo(r, path);
        state.PauseTiming();
        peak = std::max(peak, statusKb("VmHWM:") - base);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["peak_rss_growth_MB"] = double(peak) / 1024.0;
    state.counters["file_MB"] = double(QFile(path).size()) / (1024.0 * 1024.0);
}

void BM_StatementPdf(benchmark::State& state)
{
    run(
        state, [](report::Report& r, const QString& p) { report::exportPdf(r, p); }, "pdf");
}

void BM_StatementXlsx(benchmark::State& state)
{
    run(
        state, [](report::Report& r, const QString& p) { report::exportXlsx(r, p); }, "xlsx");
}

BENCHMARK(BM_StatementPdf)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_StatementXlsx)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Clock::pinTimeZone(); // as the program does at start
    Connection::setEmbeddedEngineFactory(&EmbeddedEngine::open);
    SilentProgress progress;
    ExportProgress::setCurrent(&progress);
    benchmark::Initialize(&argc, argv);
    BudgetReporter reporter(
        {}, {{"BM_StatementPdf/5000/iterations:2", 500.0}, {"BM_StatementXlsx/5000/iterations:2", 1000.0}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    ExportProgress::setCurrent(nullptr);
    return 0;
}
