// SPDX-License-Identifier: MIT
// The commands of orva-rfid. Each returns the tool's exit status: the control's result code, or
// one of the tool's own (exit_status.h).
#pragma once

#include "tools/orva-rfid/options.h"
#include "tools/orva-rfid/output.h"

namespace orva::cli {

int RunVersion(const Options& options, Output& out);
int RunRead(const Options& options, Output& out);
int RunWrite(const Options& options, Output& out);
int RunLogin(const Options& options, Output& out);
int RunWatch(const Options& options, Output& out);
int RunReset(const Options& options, Output& out);
int RunList(const Options& options, Output& out);
int RunScan(const Options& options, Output& out);
int RunDemo(const Options& options, Output& out);

// Dispatches options.command.
int RunCommand(const Options& options, Output& out);

}  // namespace orva::cli
