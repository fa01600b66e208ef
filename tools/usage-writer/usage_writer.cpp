// SPDX-License-Identifier: MIT
// orva-usage-writer: writes the manual page or the bash completion of orva-rfid or
// orva-rfid-sim, from the description and the table of commands and options that also give
// the tool's --help and drive its parser. Run by the build; not installed.
//
//   orva-usage-writer man orva-rfid|orva-rfid-sim VERSION DATE OUTPUT
//   orva-usage-writer completion orva-rfid|orva-rfid-sim OUTPUT
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>

#include "tools/orva-rfid-sim/option_table.h"
#include "tools/orva-rfid-sim/usage.h"
#include "tools/orva-rfid/command_table.h"
#include "tools/orva-rfid/usage.h"
#include "tools/usage/command_line.h"

namespace {

constexpr int kUsageError = 64;

int Usage() {
    std::fprintf(stderr,
                 "usage: orva-usage-writer man orva-rfid|orva-rfid-sim VERSION DATE OUTPUT\n"
                 "       orva-usage-writer completion orva-rfid|orva-rfid-sim OUTPUT\n");
    return kUsageError;
}

// The manual page or the completion script of orva-rfid (main) or orva-rfid-sim; throws
// std::invalid_argument for a table that the completion could not hold as it is.
std::string Render(const std::string& kind, bool main, char** versionAndDate) {
    if (kind == "man") {
        const orva::usage::Document& document =
            main ? orva::cli::ToolUsage() : orva::sim::SimulatorUsage();
        return orva::usage::ManPage(document, versionAndDate[0], versionAndDate[1]);
    }
    return orva::usage::BashCompletion(main ? orva::cli::ToolCommandLine()
                                            : orva::sim::SimulatorCommandLine());
}

}  // namespace

int main(int argc, char** argv) {
    const std::string kind = argc > 1 ? argv[1] : "";
    const bool man = kind == "man" && argc == 6;
    if (!man && !(kind == "completion" && argc == 4)) return Usage();
    const std::string tool = argv[2];
    if (tool != "orva-rfid" && tool != "orva-rfid-sim") {
        std::fprintf(stderr, "orva-usage-writer: no description of '%s'\n", tool.c_str());
        return kUsageError;
    }
    const char* output = argv[argc - 1];
    std::string text;
    try {
        text = Render(kind, tool == "orva-rfid", argv + 3);
    } catch (const std::invalid_argument& problem) {
        std::fprintf(stderr, "orva-usage-writer: %s: %s\n", tool.c_str(), problem.what());
        return 1;
    }
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::fprintf(stderr, "orva-usage-writer: cannot write %s\n", output);
        return 1;
    }
    return 0;
}
