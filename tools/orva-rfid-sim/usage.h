// What orva-rfid-sim's --help and its manual page say: its options, control lines, exit codes,
// examples and files, in one place.
#pragma once

#include "tools/usage/usage_doc.h"

namespace orva::sim {

// Exit status of a usage error, and of a simulator that cannot start.
constexpr int kExitUsage = 64;
constexpr int kExitFailure = 1;

const usage::Document& SimulatorUsage();

}  // namespace orva::sim
