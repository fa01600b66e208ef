// orva-manpage: writes the manual page of orva-rfid or orva-rfid-sim from the description that
// also gives the tool's --help. Run by the build; not installed.
//
//   orva-manpage orva-rfid|orva-rfid-sim VERSION DATE OUTPUT
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/orva-rfid-sim/usage.h"
#include "tools/orva-rfid/usage.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: orva-manpage orva-rfid|orva-rfid-sim VERSION DATE OUTPUT\n");
        return 64;
    }
    const std::string tool = argv[1];
    const orva::usage::Document* document = nullptr;
    if (tool == "orva-rfid") {
        document = &orva::cli::ToolUsage();
    } else if (tool == "orva-rfid-sim") {
        document = &orva::sim::SimulatorUsage();
    } else {
        std::fprintf(stderr, "orva-manpage: no description of '%s'\n", tool.c_str());
        return 64;
    }
    std::ofstream out(argv[4], std::ios::binary | std::ios::trunc);
    out << orva::usage::ManPage(*document, argv[2], argv[3]);
    out.close();
    if (!out) {
        std::fprintf(stderr, "orva-manpage: cannot write %s\n", argv[4]);
        return 1;
    }
    return 0;
}
