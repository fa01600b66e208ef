// Ctrl-C (and on POSIX SIGTERM) as a request to end a long-running command cleanly: the
// handlers only set a flag. On POSIX they are installed without SA_RESTART so that a blocking
// read returns early.
#pragma once

namespace orva::cli {

void InstallInterruptHandlers();
bool Interrupted();

}  // namespace orva::cli
