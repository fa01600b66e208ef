// SPDX-License-Identifier: MIT
// The command line of orva-rfid-sim: options only, each "--name value" or "--name=value".
#pragma once

#include <string>
#include <vector>

#include "simulator/reader_simulator.h"

namespace orva::sim {

struct ParseResult {
    Options options;
    // -h or --help: show the help and start nothing.
    bool help = false;
    // -V or --version: show the version and start nothing.
    bool version = false;
    // Empty when the command line is well-formed; else what is wrong with it.
    std::string error;
    bool Ok() const { return error.empty(); }
};

// Parses argv[1..argc-1] by the table of options (option_table.h). The first mistake ends the
// parsing, and so do -h, --help, -V and --version: what follows them is not looked at.
ParseResult ParseCommandLine(const std::vector<std::string>& args);

}  // namespace orva::sim
