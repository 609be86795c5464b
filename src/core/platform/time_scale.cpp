/*
 * Scales product milliseconds by one process-wide factor, rounding up: at 0.5, 1001 ms becomes
 * 501. A factor not above zero counts as 1.0.
 */
#include "platform/time_scale.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumora::TimeScale {

namespace {
double g_factor = 1.0;
}

void setFactor(double factor) { g_factor = factor > 0 ? factor : 1.0; }

double factor() { return g_factor; }

int scaled(qint64 productMs)
{
    const double v = std::ceil(double(productMs) * g_factor);
    return int(std::clamp(v, 1.0, double(std::numeric_limits<int>::max())));
}

} // namespace lumora::TimeScale
