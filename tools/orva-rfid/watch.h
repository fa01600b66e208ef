// SPDX-License-Identifier: MIT
// Continuous reading of one page: InitReader, ReadPage until enough deliveries, an interrupt or
// a lost reader, and always CloseReader. Line noise is reported, a few lines a second of each
// kind and a count of the rest (ReportLimit), and watching goes on.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "tools/orva-rfid/output.h"
#include "tools/orva-rfid/reader_connection.h"

namespace orva::cli {

struct WatchPlan {
    short page = 0;
    // Interval mode with this pause; only-different mode without.
    std::optional<short> everySeconds;
    // Ends after this many deliveries; without, only an interrupt or a failure ends it.
    std::optional<long> count;
    // Ends when this much time has passed (the guided tour must not wait forever).
    std::optional<std::chrono::milliseconds> limit;
    // Put in front of each delivery line of the text form.
    std::string indent;
    // Called after each delivery has been printed, with the number delivered so far.
    std::function<void(long)> onDelivery;
    // A lost reader is reported and InitReader tried again once a second until it is back;
    // without, a lost reader ends the watch.
    bool reconnect = false;
};

struct WatchOutcome {
    // 0, or the result that ended the reading (InitReader's, or ReadPage's).
    short code = RFID_OK;
    long delivered = 0;
    bool timedOut = false;
};

WatchOutcome Watch(ReaderConnection& reader, Output& out, const WatchPlan& plan);

}  // namespace orva::cli
