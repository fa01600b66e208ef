// SPDX-License-Identifier: MIT
// The control's timing on the serial line, in milliseconds: the per-byte
// time-outs, the two time-out regimes of the port made of them, the limit of
// a drain, and the fixed pauses of the transactions. The serial operations,
// the transactions, the tests and the benchmark all take them from here.
#pragma once

#include <cstdint>

#include "serial/comm_platform.h"

namespace orva {

// --- Per-byte time-outs -----------------------------------------------------

// The longest wait for the next byte of a reply: a line silent this long fails the read.
constexpr std::uint32_t kReadTimeoutMs = 150;
// The quiet that ends a drain: a line silent this long has nothing left to discard.
constexpr std::uint32_t kDrainReadTimeoutMs = 12;
// A write may take this much per byte sent, plus kWriteTimeoutMs in all.
constexpr std::uint32_t kWriteTimeoutPerByteMs = 150;
constexpr std::uint32_t kWriteTimeoutMs = 150;

// --- Regimes, in the order of CommTimeouts ----------------------------------
// An interval and a multiplier of kCommMaxDword with a constant: a read
// returns as soon as a byte is there, or after the constant with nothing.

// Normal: every command line and reply line of a transaction.
constexpr CommTimeouts kNormalTimeouts = {kCommMaxDword, kCommMaxDword, kReadTimeoutMs,
                                          kWriteTimeoutPerByteMs, kWriteTimeoutMs};
// Drain: discards what the reader still sends after the wake-up; writes carry no time-out.
constexpr CommTimeouts kDrainTimeouts = {kCommMaxDword, kCommMaxDword, kDrainReadTimeoutMs, 0, 0};

// A reader that never stops talking must not hold a transaction forever:
// after this much continuous input the drain gives up and the reply checks
// judge whatever follows.
constexpr std::int64_t kDrainLimitMs = 1000;

// --- Pauses of the transactions -----------------------------------------------

// Between the wake-up string and the drain of a page read, a page write and
// continuous reading: the reader wakes up and answers the wake-up.
constexpr std::uint32_t kWakeUpPauseMs = 200;
// Between the wake-up string and the drain of GetVersion.
constexpr std::uint32_t kVersionPauseMs = 250;
// Between the "W" command and its status reply: the reader writes the tag.
constexpr std::uint32_t kWriteReplyPauseMs = 250;

}  // namespace orva
