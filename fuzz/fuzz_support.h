#pragma once

// What every harness shares: quiet logs, and the check that the converter's
// output is XML that the Bible text readers can load.

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace lumora::fuzz {

// The program's log goes to standard output; a run of millions of inputs
// would spend its time writing it.
void silenceLog();

QByteArray bytes(const uint8_t *data, size_t size);

// Aborts (a finding for libFuzzer) unless xml is well-formed and every
// chapter the readers are asked for reads without failing.
void requireReadableUsx(const QByteArray &xml);

// Aborts when a converter wrote far more than it read: every marker or
// element of the input stands for a bounded piece of output, so output that
// outgrows the input by orders of magnitude is a blow-up (styles reopened per
// verse, text repeated), found long before memory runs out.
void requireProportional(size_t inputBytes, qint64 outputBytes);

} // namespace lumora::fuzz
