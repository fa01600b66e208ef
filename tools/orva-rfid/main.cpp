// SPDX-License-Identifier: MIT
// orva-rfid: reads and writes pages of RFID tags through the reader control, from a shell.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/orva-rfid/commands.h"
#include "tools/orva-rfid/options.h"
#include "tools/orva-rfid/output.h"
#include "tools/orva-rfid/reader_connection.h"
#include "tools/orva-rfid/terminal.h"
#include "tools/orva-rfid/worker.h"

int main(int argc, char** argv) {
    using namespace orva::cli;
    UseFineTimerSlack();
    PrepareStandardStreams();
    ParseResult parsed = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.Ok() && !parsed.options.help && !parsed.options.showVersion) {
        // The port of a command that needs one: --port, --sim, or else ORVA_RFID_PORT.
        if (TakePortFromVariable(std::getenv(kPortVariable), &parsed.options, &parsed.error)) {
            ResolvePortForPlatform(&parsed.options, &parsed.error);
        }
    }
    if (!parsed.Ok()) {
        return UsageFailure(parsed.error, parsed.options.command, parsed.options.json, stdout,
                            stderr);
    }
    const Options& options = parsed.options;
    if (options.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    if (options.showVersion) {
        std::printf("orva-rfid %s\n", ORVA_RFID_VERSION);
        return 0;
    }
    Output out(options, stdout, stderr);
    return RunCommand(options, out);
}
