#pragma once
// Processor time for the MARC benchmarks, which set ours (this process)
// beside yaz-marcdump's (a child): on a busy machine the fairer figure.

#include <algorithm>
#include <sys/resource.h>
#include <vector>

namespace folium::bench {

// User and system seconds so far of RUSAGE_SELF or RUSAGE_CHILDREN.
inline double cpuSeconds(int who) {
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    rusage u{};
    getrusage(who, &u);
    return seconds(u.ru_utime) + seconds(u.ru_stime);
}

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace folium::bench
