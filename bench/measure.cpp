/*
 * Runs two timed functions in pairs and prints the medians on one line, unless takeonly() has left
 * the name out.
 */
#include "bench/measure.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace bench {

namespace {

std::vector<std::string> wanted;

// Sorts its own copy; the list must not be empty. 1, 2, 3, 4 give 2.5.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

void takeonly(std::vector<std::string> names) {
    wanted = std::move(names);
}

bool taking(const char* name) {
    return wanted.empty() || std::find(wanted.begin(), wanted.end(), name) != wanted.end();
}

// Needs times of at least 1. The pairs (10, 5), (30, 10), (12, 12) have ratios 2, 3, 1 and print
// 2.00, with medians 12 and 10, not 12 / 10.
void measurepairs(const char* name, const std::function<double()>& ours,
                  const std::function<double()>& floor, int times) {
    if (!taking(name)) return;
    std::vector<double> a, b, ratios;
    for (int i = 0; i < times; ++i) {
        double x = 0, y = 0;
        if (i % 2 == 0) {
            x = ours();
            y = floor();
        } else {
            y = floor();
            x = ours();
        }
        a.push_back(x);
        b.push_back(y);
        ratios.push_back(x / y);
    }
    tell(name, median(ratios), median(a), median(b));
}

void tell(const char* name, double ratio, double ours, double floor) {
    std::printf("%s: %.2f x floor (%.3f ms vs %.3f ms)\n", name, ratio, ours, floor);
    // Shows each line at once, even through a pipe.
    std::fflush(stdout);
}

}  // namespace bench
