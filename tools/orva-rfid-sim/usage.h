// SPDX-License-Identifier: MIT
// What orva-rfid-sim's --help and its manual page say: its options (from the table of
// option_table.h), control lines, exit codes, examples and files, in one place.
#pragma once

#include <string>

#include "tools/usage/usage_doc.h"

namespace orva::sim {

// Exit status of a usage error, and of a simulator that cannot start.
constexpr int kExitUsage = 64;
constexpr int kExitFailure = 1;

const usage::Document& SimulatorUsage();

// The text of --help.
const std::string& UsageText();

}  // namespace orva::sim
