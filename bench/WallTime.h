#pragma once
// Wall-clock timing of a run for the benchmarks that time a whole job
// against a reference command.

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace velarion::bench {

// The seconds run took; -1 when it failed.
inline double seconds(const std::function<bool()>& run) {
    const auto start = std::chrono::steady_clock::now();
    if (!run())
        return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace velarion::bench
