// SPDX-License-Identifier: MIT
#include "simulator/fault.h"

namespace orva::sim {

namespace {

// Converts between faults and their names by scanning one table, which also supplies the list of
// all faults. A fault without an entry would be named "none", could not be parsed and would be
// absent from the list, so a new enumerator needs a row, and kNone must stay first.
struct FaultEntry {
    Fault fault;
    const char* name;
};

constexpr FaultEntry kFaults[] = {
    {Fault::kNone, "none"},
    {Fault::kSilence, "silence"},
    {Fault::kGarbage, "garbage"},
    {Fault::kOverlong, "overlong"},
    {Fault::kDiffering, "differing"},
    {Fault::kLowercase, "lowercase"},
    {Fault::kWrongPage, "wrong-page"},
    {Fault::kStatusN, "status-n"},
    {Fault::kStatusF, "status-f"},
    {Fault::kStatusP, "status-p"},
    {Fault::kNoCrLf, "no-crlf"},
    {Fault::kIgnoreStop, "ignore-stop"},
    {Fault::kHangup, "hangup"},
};

}  // namespace

const char* FaultName(Fault fault) {
    for (const FaultEntry& entry : kFaults) {
        if (entry.fault == fault) return entry.name;
    }
    return "none";
}

bool ParseFault(const std::string& name, Fault* fault) {
    // The match is exact, case included; an unknown name leaves `*fault` unchanged.
    for (const FaultEntry& entry : kFaults) {
        if (name == entry.name) {
            *fault = entry.fault;
            return true;
        }
    }
    return false;
}

const std::vector<Fault>& AllFaults() {
    static const std::vector<Fault> all = [] {
        std::vector<Fault> faults;
        for (const FaultEntry& entry : kFaults) faults.push_back(entry.fault);
        return faults;
    }();
    return all;
}

}  // namespace orva::sim
