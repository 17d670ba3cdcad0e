#pragma once

#include <algorithm>
#include <vector>

// The median of a benchmark's figures (the upper one of an even count); -1 when there are none.
inline double medianOf(std::vector<double> figures)
{
    if (figures.empty())
        return -1;
    std::nth_element(figures.begin(), figures.begin() + figures.size() / 2, figures.end());
    return figures[figures.size() / 2];
}
