// SPDX-License-Identifier: MIT
#include "tools/orva-rfid-sim/usage.h"

#include <string>

#include "tools/orva-rfid-sim/option_table.h"

namespace orva::sim {

namespace {

// Name and options come from the table, but the prose is written by hand: an option renamed in the
// table must also be changed in the examples below.
usage::Document MakeUsage() {
    usage::Document d;
    d.name = SimulatorCommandLine().tool;
    d.summary = "a simulated RFID reader/writer on a pseudo-terminal";
    d.synopsis = "[options]";
    d.description = {
        "Simulates a reader/writer on a pseudo-terminal and prints its device path. One "
        "simulator keeps its tag for as long as it runs, so that what one call of orva-rfid "
        "writes (orva-rfid -p PATH write ...) a later one reads; orva-rfid --sim starts a new "
        "simulated reader for each call instead.",
    };
    // The options from the table that the parser and the completion read too.
    d.options = usage::OptionEntries(SimulatorCommandLine());
    // The control lines repeat what Control in run.cpp accepts, so a new one there needs an edit
    // here as well.
    d.notes = {
        "Control lines on standard input: tag on, tag off, tag swap, fault NAME, quit.",
        "Ends on SIGINT, SIGTERM or quit; the end of standard input only stops reading it.",
    };
    // The failure and usage numbers are taken from the constants that the program returns, so the
    // page follows a change of either.
    d.exitCodes = {
        {"0", "ended by SIGINT, SIGTERM or quit, or --help or --version"},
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
    // Neighbouring literals without a comma join into one entry, which is why each ends in a
    // blank; this list has two entries, not five.
    d.seeAlso = {
        "orva-rfid(1)",
        "The README.md in the documentation of the installation, /usr/share/doc/orva-rfid from "
        "the Debian package, shows how the Windows control reaches the simulated reader under "
        "wine.",
    };
    return d;
}

}  // namespace

// Made once, at the first call. MakeUsage must not call this function or UsageText, directly or
// through others, since that would enter a static's initialisation again while it is still
// running.
const usage::Document& SimulatorUsage() {
    static const usage::Document document = MakeUsage();
    return document;
}

// Rendered once from the same document that the manual page is made of; main prints it to stdout
// for --help and to stderr after a usage error.
const std::string& UsageText() {
    static const std::string text = usage::HelpText(SimulatorUsage());
    return text;
}

}  // namespace orva::sim
