// Every dealer action over the distributor's real network, as the network model sees it: round trips, result
// bytes, the modelled network time (round trips x round-trip time + bytes at the line's rate) and the real
// time with the model's waits. Default 40 ms and 20 Mbit/s; B2B_WAN_RTT_MS and B2B_WAN_MBITS change them.
// The actions run in a dealer's order on one demo ERP of 1,000 products, each once per iteration.
#include "bench/DealerActions.h"

#include "platform/Clock.h"
#include "platform/ProgramFolder.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

DealerActions* g_day = nullptr;
WanModel g_model;
std::map<std::string, WanTraffic> g_traffic;

void runAction(benchmark::State& state, const DealerActions::Action& action)
{
    WanTraffic traffic;
    for (auto _ : state) {
        state.PauseTiming();
        const DealerActions::Action arrange{action.name, action.arrange, [](DealerActions&) {}};
        g_day->run(arrange);
        state.ResumeTiming();
        const DealerActions::Action act{action.name, nullptr, action.act};
        traffic = g_day->run(act);
    }
    g_traffic[action.name] = traffic;
    state.counters["round_trips"] = traffic.roundTrips;
    state.counters["bytes"] = double(traffic.bytes);
    state.counters["modelled_ms"] = traffic.modelledMs(g_model);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Clock::pinTimeZone(); // as the program does at start
    g_model.roundTripMs = qEnvironmentVariableIsSet("B2B_WAN_RTT_MS")
                              ? qEnvironmentVariable("B2B_WAN_RTT_MS").toDouble()
                              : g_model.roundTripMs;
    g_model.megabitsPerSecond = qEnvironmentVariableIsSet("B2B_WAN_MBITS")
                                    ? qEnvironmentVariable("B2B_WAN_MBITS").toDouble()
                                    : g_model.megabitsPerSecond;
    QTemporaryDir folder;
    ProgramFolder::setPath(folder.path());
    const QString path = folder.filePath(QStringLiteral("erp.db"));
    DealerActions::generate(path);
    DealerActions day(path, g_model);
    g_day = &day;

    const std::vector<DealerActions::Action> actions = DealerActions::all();
    for (const DealerActions::Action& action : actions)
        benchmark::RegisterBenchmark(action.name, [&action](benchmark::State& s) { runAction(s, action); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nat %.0f ms round trip, %.0f Mbit/s:\n| action | round trips | bytes | modelled network time |\n"
                "|---|---:|---:|---:|\n",
                g_model.roundTripMs, g_model.megabitsPerSecond);
    for (const DealerActions::Action& action : actions) {
        const auto found = g_traffic.find(action.name);
        if (found != g_traffic.end())
            std::printf("| %s | %d | %lld | %.0f ms |\n", action.name, found->second.roundTrips,
                        static_cast<long long>(found->second.bytes), found->second.modelledMs(g_model));
    }
    benchmark::Shutdown();
    g_day = nullptr;
    return 0;
}
