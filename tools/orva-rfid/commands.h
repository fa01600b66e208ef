// The commands of orva-rfid. Each returns the tool's exit status: the control's result code,
// kExitUsage or kExitInterrupted.
#pragma once

#include "tools/orva-rfid/options.h"
#include "tools/orva-rfid/output.h"

namespace orva::cli {

// Exit status when Ctrl-C (or SIGTERM) ends the password prompt or read --wait: 128 + SIGINT,
// as a shell reports a command that SIGINT ended.
constexpr int kExitInterrupted = 130;

int RunVersion(const Options& options, Output& out);
int RunRead(const Options& options, Output& out);
int RunWrite(const Options& options, Output& out);
int RunLogin(const Options& options, Output& out);
int RunWatch(const Options& options, Output& out);
int RunReset(const Options& options, Output& out);
int RunScan(const Options& options, Output& out);
int RunDemo(const Options& options, Output& out);

// Dispatches options.command.
int RunCommand(const Options& options, Output& out);

}  // namespace orva::cli
