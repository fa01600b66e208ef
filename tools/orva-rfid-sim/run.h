// SPDX-License-Identifier: MIT
// The simulated reader of orva-rfid-sim at work: on a pseudo-terminal until SIGINT, SIGTERM or
// the control line quit.
#pragma once

#include "simulator/reader_simulator.h"

namespace orva::sim {

// Starts the simulator, prints its device path and carries out the control lines of standard
// input until the end; the end of standard input only stops reading it. Gives the exit status:
// 0, or kExitFailure when the simulator cannot start.
int Run(const Options& options);

}  // namespace orva::sim
