// How every measure is taken and told: pairs of runs of ours and of the floor, one line per
// measure,  NAME: R x floor (A ms vs B ms).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace bench {

// `times` pairs, each run returning its milliseconds. Each pair runs in the other order from
// the last, so that both sides see the same moment of the machine and neither is always the
// second. R is the median of the pairs' ratios, A and B the medians of each side.
// Only the measures named are taken from now on; none named, all of them.
void takeonly(std::vector<std::string> names);
// Whether the measure is to be taken, for the measures whose setting up costs time.
bool taking(const char* name);

void measurepairs(const char* name, const std::function<double()>& ours,
                  const std::function<double()>& floor, int times);

// The line of a measure whose runs were taken otherwise.
void tell(const char* name, double ratio, double ours, double floor);

}  // namespace bench
