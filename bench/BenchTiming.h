#pragma once

// Timing helpers of the benchmarks that report milliseconds.

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

// Wall time since t0.
inline double msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// CPU time of this thread (user and system): on a shared machine it leaves out the time spent
// waiting for a core, which wall time counts.
inline double cpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
}

// The middle of the samples (the upper one of an even count); 0 without samples.
inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}
