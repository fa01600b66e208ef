// SPDX-License-Identifier: MIT
// orva-rfid-sim: a simulated RFID reader/writer on a pseudo-terminal, for developing and testing
// host programs without the hardware.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/orva-rfid-sim/options.h"
#include "tools/orva-rfid-sim/run.h"
#include "tools/orva-rfid-sim/usage.h"

int main(int argc, char** argv) {
    using namespace orva::sim;
    const ParseResult parsed = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.Ok()) {
        std::fprintf(stderr, "orva-rfid-sim: %s\n%s", parsed.error.c_str(), UsageText().c_str());
        return kExitUsage;
    }
    if (parsed.help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    if (parsed.version) {
        std::printf("orva-rfid-sim %s\n", ORVA_RFID_VERSION);
        return 0;
    }
    return Run(parsed.options);
}
