// SPDX-License-Identifier: MIT
// Faults that the reader simulator can be told to commit, so that the control's handling of a
// misbehaving reader can be exercised.
#pragma once

#include <string>
#include <vector>

namespace orva::sim {

enum class Fault {
    kNone,        // behave correctly
    kSilence,     // answer nothing at all
    kGarbage,     // every reply line replaced by random bytes outside the protocol's characters
    kOverlong,    // reply lines padded to more than 255 characters
    kDiffering,   // consecutive lines of a stream differ in their last data digit
    kLowercase,   // data digits of data lines in lower case
    kWrongPage,   // data lines echo the page after the one asked for
    kStatusN,     // "N" as the reply to every command (and as every stream line)
    kStatusF,     // "F" likewise
    kStatusP,     // "P" likewise
    kNoCrLf,      // reply lines sent without their CR LF
    kIgnoreStop,  // a stream goes on after the stop string and after the client closes the port
    kHangup,      // the device vanishes in the middle of the next reply line
};

// The fault's command-line name: "none", "silence", "garbage", "overlong", "differing",
// "lowercase", "wrong-page", "status-n", "status-f", "status-p", "no-crlf", "ignore-stop",
// "hangup".
const char* FaultName(Fault fault);

// Looks a fault up by its name; false for an unknown name.
bool ParseFault(const std::string& name, Fault* fault);

// Every fault, kNone first.
const std::vector<Fault>& AllFaults();

}  // namespace orva::sim
