#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

// The sample at fraction `p` (0.5 the median, 0.99 the 99th percentile) of
// the samples in order, nearest rank; 0 without samples.
inline double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t k = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[k];
}
