/*
 * Console benchmark reporters that, after the usual output, print ratios between named benchmark
 * pairs and check runs against time budgets. ReportRuns records each run's time by benchmark name,
 * and Finalize prints the ratio lines for every pair whose two names were both recorded.
 * BudgetReporter layers per-benchmark millisecond budgets on top of the ratios and prints whether
 * each one was kept.
 */
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

using BenchPairs = std::vector<std::pair<std::string, std::string>>;

// Console output plus one line per (measured, baseline) pair: how many times slower the measured one is, in
// real time, and for `cpuPairs` in processor time.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    explicit RatioReporter(BenchPairs pairs)
        : m_pairs(std::move(pairs))
    {
    }
    void setProcessorTimePairs(BenchPairs pairs) { m_cpuPairs = std::move(pairs); }
    // Times are keyed by benchmark name, so a later run with the same name overwrites an earlier
    // one.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            m_times[r.benchmark_name()] = r.GetAdjustedRealTime();
            m_cpu[r.benchmark_name()] = r.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        print(m_pairs, m_times, "");
        print(m_cpuPairs, m_cpu, " (processor time)");
    }

private:
    // Skips any pair where either name never ran; for example, 30 against a baseline of 10 prints
    // 3.00. The map is taken non-const because operator[] reads it.
    static void print(const BenchPairs& pairs, std::map<std::string, double>& times, const char* what)
    {
        for (const auto& [measured, baseline] : pairs)
            if (times.count(measured) && times.count(baseline))
                std::printf("ratio %s / %s%s = %.2f\n", measured.c_str(), baseline.c_str(), what,
                            times[measured] / times[baseline]);
    }

    BenchPairs m_pairs;
    BenchPairs m_cpuPairs;
    std::map<std::string, double> m_times;
    std::map<std::string, double> m_cpu;
};

// Ratios, then each budget and whether the run kept it.
class BudgetReporter : public RatioReporter
{
public:
    BudgetReporter(BenchPairs pairs, std::map<std::string, double> budgetsMs, BenchPairs cpuPairs = {})
        : RatioReporter(std::move(pairs))
        , m_budgets(std::move(budgetsMs))
    {
        setProcessorTimePairs(std::move(cpuPairs));
    }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Only iteration runs are recorded, so aggregate runs do not change the budget times.
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration)
                m_ms[r.benchmark_name()] = r.GetAdjustedRealTime(); // the benchmarks report milliseconds
        RatioReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        RatioReporter::Finalize();
        // Budgets whose benchmark never ran are skipped. A time equal to its budget counts as
        // kept, and 12.3 ms against a 10 ms budget prints EXCEEDED.
        for (const auto& [name, budget] : m_budgets) {
            if (!m_ms.count(name))
                continue;
            std::printf("budget %s: %.1f ms of %.0f ms: %s\n", name.c_str(), m_ms[name], budget,
                        m_ms[name] <= budget ? "kept" : "EXCEEDED");
        }
    }

private:
    std::map<std::string, double> m_budgets;
    std::map<std::string, double> m_ms;
};
