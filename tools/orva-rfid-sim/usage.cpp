#include "tools/orva-rfid-sim/usage.h"

#include <string>

#include "simulator/fault.h"

namespace orva::sim {

namespace {

std::string FaultNames() {
    std::string names;
    for (Fault fault : AllFaults())
        names += std::string(names.empty() ? "" : " ") + FaultName(fault);
    return names;
}

usage::Document MakeUsage() {
    usage::Document d;
    d.name = "orva-rfid-sim";
    d.summary = "a simulated RFID reader/writer on a pseudo-terminal";
    d.synopsis = "[options]";
    d.description = {
        "Simulates a reader/writer on a pseudo-terminal and prints its device path.",
    };
    d.options = {
        {"--link PATH", "keep a symbolic link PATH to the device while running"},
        {"--log FILE", "append every command received to FILE (passwords masked)"},
        {"--tag-type 0|1", "type of the tag in the field (default 0)"},
        {"--no-tag", "start with no tag in the field"},
        {"--paced", "pace replies at 9600 baud"},
        {"--fault NAME", "misbehave: " + FaultNames()},
        {"--version-line TEXT", "reply to the version command (default VVL0101001234)"},
        {"--password0 HEX", "login password 0 of the tag, 16 hexadecimal digits"},
        {"--password1 HEX", "login password 1 of the tag, 16 hexadecimal digits"},
        {"--line-interval MS", "time between stream lines (default 15)"},
        {"-h, --help", "show this text"},
    };
    d.notes = {
        "Control lines on standard input: tag on, tag off, tag swap, fault NAME, quit.",
        "Ends on SIGINT, SIGTERM or quit; the end of standard input only stops reading it.",
    };
    d.exitCodes = {
        {"0", "ended by SIGINT, SIGTERM or quit, or --help"},
        {std::to_string(kExitFailure), "the pseudo-terminal or the link could not be made"},
        {std::to_string(kExitUsage), "a usage error: an unknown argument or a bad value"},
    };
    d.examples = {
        {"orva-rfid-sim --link /tmp/rfid",
         "A reader at /tmp/rfid, for example for orva-rfid -p /tmp/rfid read 5, until Ctrl-C."},
        {"orva-rfid-sim --link /tmp/rfid --no-tag --paced --log /tmp/rfid.log",
         "A reader with an empty field that answers at the speed of a 9600 baud line and logs "
         "every command; type tag on to bring a tag."},
        {"orva-rfid-sim --link /tmp/rfid --fault garbage",
         "A reader whose replies are random bytes, to see how a host program copes."},
    };
    d.files = {
        {"/dev/pts/*", "the pseudo-terminal of the simulated reader, printed at the start"},
    };
    d.seeAlso = {
        "orva-rfid(1)",
        "The README.md in the documentation of the installation, /usr/share/doc/orva-rfid from "
        "the Debian package, shows how the Windows control reaches the simulated reader under "
        "wine.",
    };
    return d;
}

}  // namespace

const usage::Document& SimulatorUsage() {
    static const usage::Document document = MakeUsage();
    return document;
}

}  // namespace orva::sim
