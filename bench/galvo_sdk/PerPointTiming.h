#pragma once

// The kit's per-point benchmarks: runs one step over every point for each iteration and reports
// the microseconds a point takes as the counter "us_per_point".
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

template <typename Point, typename Step>
void timePerPoint(benchmark::State& state, std::vector<Point>& points, Step step)
{
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (Point& p : points)
            step(p);
    }
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    state.counters["us_per_point"] = spent.count() / (static_cast<double>(state.iterations()) * points.size());
}
