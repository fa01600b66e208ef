// What orva-rfid's --help and its manual page say: its commands, options, exit codes,
// examples and files, in one place.
#pragma once

#include "tools/usage/usage_doc.h"

namespace orva::cli {

const usage::Document& ToolUsage();

}  // namespace orva::cli
