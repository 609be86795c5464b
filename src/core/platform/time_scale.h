#pragma once

#include <QtGlobal>

namespace lumora {

// Timers that run for minutes in the product (sleep timers, the countdown)
// take their intervals through here, so a test can run the same code with the
// clock sped up instead of waiting half an hour. 1.0 in the product.
namespace TimeScale {
void setFactor(double factor);
double factor();
// Milliseconds of product time as milliseconds of timer time (at least 1).
int scaled(qint64 productMs);
} // namespace TimeScale

} // namespace lumora
