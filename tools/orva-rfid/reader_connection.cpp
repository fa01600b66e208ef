// SPDX-License-Identifier: MIT
#include "tools/orva-rfid/reader_connection.h"

#include <cstdio>

#include "serial/trace_io.h"

namespace orva::cli {

namespace {

// Passed to TraceWriter::ForSetting as its callback for problems; it only reports, so Prepare
// carries on.
void SayTraceProblem(const std::string& problem) {
    std::fprintf(stderr, "orva-rfid: trace: %s\n", problem.c_str());
}

}  // namespace

void ReaderConnection::StartTrace(const std::string& text) {
    m_trace->SetTrace(TraceWriter::ForSetting(text, SayTraceProblem));
}

bool ReaderConnection::Prepare(const Options& options, bool simulatorByDefault,
                               std::string* error) {
    PortKind kind = options.portKind;
    // Only an unspecified port is replaced, so a port the user chose wins over simulatorByDefault.
    if (kind == PortKind::kDefault && simulatorByDefault) kind = PortKind::kSimulator;
    // On failure ChoosePort has filled in the error, and neither the trace nor the control's
    // settings have been touched.
    if (!ChoosePort(kind, options, error)) return false;
    // --trace, or else the setting that switches a trace on from outside.
    const std::string trace = options.trace.empty() ? TraceSettingOfSystem() : options.trace;
    if (!trace.empty()) StartTrace(trace);
    m_control->SetTagType(options.tagType);
    m_control->SetReadCount(options.readCount);
    return true;
}

}  // namespace orva::cli
