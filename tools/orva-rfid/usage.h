// SPDX-License-Identifier: MIT
// What orva-rfid's --help and its manual page say: its commands and options (from the table of
// command_table.h), exit codes, examples and files, in one place.
#pragma once

#include "tools/usage/usage_doc.h"

namespace orva::cli {

const usage::Document& ToolUsage();

}  // namespace orva::cli
