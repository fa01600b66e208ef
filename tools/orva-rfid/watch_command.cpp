// SPDX-License-Identifier: MIT
// watch: continuous reading of one page until N deliveries, Ctrl-C or a lost reader (with
// --reconnect, until N deliveries or Ctrl-C).
#include "tools/orva-rfid/commands.h"
#include "tools/orva-rfid/watch.h"

namespace orva::cli {

int RunWatch(const Options& options, Output& out) {
    ReaderConnection reader;
    std::string error;
    if (!reader.Prepare(options, false, &error))
        return out.ToolFailure("watch", error, kExitNoSimulator);
    WatchPlan plan;
    plan.page = options.page;
    plan.everySeconds = options.everySeconds;
    plan.count = options.count;
    plan.reconnect = options.reconnect;
    const WatchOutcome outcome = Watch(reader, out, plan);
    if (outcome.code != RFID_OK)
        return out.Failure("watch", reader.control(), outcome.code, reader.DevicePath());
    return RFID_OK;
}

}  // namespace orva::cli
