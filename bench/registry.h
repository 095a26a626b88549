#pragma once
// Every command is measured on each of the benchmarks' catalogues
// (benchdata::sets()): a benchmark named BM_<command>_<catalogue>, and
// right after it its floor, BM_<command>_<catalogue>_Floor_<what it does>,
// so that what the machine does meanwhile weighs on both alike.

#include "bench/catalogue_data.h"

#include <benchmark/benchmark.h>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace benchreg {

// Each catalogue is made once and kept for the whole run.
inline const catalogue::Catalogue &catalogueOf(benchdata::Set set)
{
    static std::map<benchdata::Set, std::unique_ptr<catalogue::Catalogue>> made;
    auto &m = made[set];
    if (!m)
        m = benchdata::catalogueOf(set);
    return *m;
}

inline void add(const std::string &command, const char *set, const std::string &suffix,
                std::function<void(benchmark::State &)> run, benchmark::TimeUnit unit = benchmark::kMillisecond)
{
    benchmark::RegisterBenchmark((command + '_' + set + suffix).c_str(),
                                 [run](benchmark::State &state) { run(state); })
        ->Unit(unit);
}

} // namespace benchreg
