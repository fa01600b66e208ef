// orva-completion: writes the bash completion of orva-rfid or orva-rfid-sim from the table of
// commands and options that also drives the tool's parser and gives its --help. Run by the
// build; not installed.
//
//   orva-completion orva-rfid|orva-rfid-sim OUTPUT
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>

#include "tools/orva-rfid-sim/option_table.h"
#include "tools/orva-rfid/command_table.h"
#include "tools/usage/command_line.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: orva-completion orva-rfid|orva-rfid-sim OUTPUT\n");
        return 64;
    }
    const std::string tool = argv[1];
    const orva::usage::CommandLine* line = nullptr;
    if (tool == "orva-rfid") {
        line = &orva::cli::ToolCommandLine();
    } else if (tool == "orva-rfid-sim") {
        line = &orva::sim::SimulatorCommandLine();
    } else {
        std::fprintf(stderr, "orva-completion: no table of '%s'\n", tool.c_str());
        return 64;
    }
    std::string script;
    try {
        script = orva::usage::BashCompletion(*line);
    } catch (const std::invalid_argument& problem) {
        std::fprintf(stderr, "orva-completion: %s: %s\n", tool.c_str(), problem.what());
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << script;
    out.close();
    if (!out) {
        std::fprintf(stderr, "orva-completion: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
