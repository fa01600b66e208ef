// SPDX-License-Identifier: MIT
// A simulated RFID reader/writer on a pseudo-terminal.
//
// A host opens DevicePath() (or the link, see Options::linkPath) as it would open the serial
// port of a real reader and talks the reader's line protocol with it:
//
//   " "                 wake-up string; ignored. While a stream runs it is the stop string.
//   "R02ppPP\r\n"       stream of reply lines about page pp (given twice): the data line
//   "R03ppPP\r\n"       (tag-type letter, page field, 16 data digits), "N" with no tag in the
//                       field, "F" for a page the tag does not have. The stream runs until the
//                       stop string, a new command line, or the last host closing the port.
//   "Wpp<16 digits>\r\n" stores the digits, as given, in page pp: "W"; "N" with no tag; "F" for
//                       a bad frame or a page the tag does not have.
//   "Lnn<16 digits>\r\n" login with password nn (00 or 01): "L" when it matches, "P" when not,
//                       "N" with no tag, "F" for a bad frame.
//   "V\r\n"             the version line (Options::version).
//   "Z\r\n"             reset: "Z"; ends a stream.
//   anything else       "F".
//
// Every reply line ends with CR LF. The simulator runs its own thread; all public methods are
// thread-safe.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "simulator/command_framer.h"
#include "simulator/command_log.h"
#include "simulator/device_link.h"
#include "simulator/fault.h"
#include "simulator/reader_model.h"
#include "simulator/tag.h"

namespace orva::sim {

struct Options {
    // Pace the output at 9600 baud, 10 bits a byte (about 1.04 ms a byte), as a real serial line
    // would; otherwise replies go out as fast as the pseudo-terminal takes them.
    bool paced = false;
    // Time from the start of one stream line to the start of the next. A line never starts before
    // the one before it has been written in full.
    int lineIntervalMs = 15;
    // When not empty: a symbolic link kept at this path to the device while the simulator runs.
    std::string linkPath;
    // When not empty: every command received is appended to this file (see CommandLog).
    std::string logPath;
    // The reply to "V\r\n". Any text; a real reader sends 13 characters.
    std::string version = "VVL0101001234";
    // The tag of the reader; in the field at start when tagPresent, else put there by
    // ReinsertTag.
    Tag tag = Tag::Default();
    bool tagPresent = true;
    Fault fault = Fault::kNone;
    // Seed of the random bytes of Fault::kGarbage.
    uint32_t seed = 1;
};

class ReaderSimulator {
  public:
    // Stream lines are left out while this many bytes wait unread at the host's side, as a
    // serial driver's input queue of that size would overflow and drop them.
    static constexpr int kHostQueueLimit = 4096;
    // How many of the most recent commands ReceivedCommands keeps: a reader that runs for days
    // must not grow with every command it receives.
    static constexpr size_t kCommandsKept = 1000;

    explicit ReaderSimulator(Options options = Options());
    ReaderSimulator(const ReaderSimulator&) = delete;
    ReaderSimulator& operator=(const ReaderSimulator&) = delete;
    ~ReaderSimulator();

    // Creates the pseudo-terminal (its host side already in raw mode at 9600 baud), the link and
    // the log, and starts the reader's thread. False with a reason in `error` on failure.
    bool Start(std::string* error);
    // Ends the thread, closes the device, removes the link. Called by the destructor.
    void Stop();

    // The device the host opens, e.g. /dev/pts/5; empty before Start.
    const std::string& DevicePath() const { return m_devicePath; }
    const std::string& LinkPath() const { return m_options.linkPath; }

    // The tag in the field. InsertTag replaces any tag there.
    void InsertTag(Tag tag);
    void RemoveTag();
    // Puts the last tag back, with what was written to it; at first that is Options::tag.
    void ReinsertTag();
    // Replaces the tag with a different one of the same type and passwords, whose pages all hold
    // other data.
    void SwapTag();
    std::optional<Tag> CurrentTag() const;

    void SetFault(Fault fault);
    Fault CurrentFault() const;
    void SetVersionLine(const std::string& line);

    // The commands received since the last clear, in order, at most the last kCommandsKept of
    // them: lines with their line end ("R020505\r\n"), the wake-up and stop strings as " ".
    // Passwords are kept as received (they are masked only in the log).
    std::vector<std::string> ReceivedCommands() const;
    void ClearReceivedCommands();
    // Waits until at least `count` commands have been received since the last clear, counting
    // also those that the record has dropped; false on time-out.
    bool WaitForCommands(size_t count, int timeoutMs) const;

    // True while an "R02"/"R03" stream runs.
    bool Streaming() const;

    // How many times hosts hold the device open now (the simulator's own handle not counted).
    int HostOpenCount() const;
    // Waits until HostOpenCount() == count; false on time-out.
    bool WaitForHostOpenCount(int count, int timeoutMs) const;

    // True once Fault::kHangup has closed the device.
    bool HungUp() const;

    // The longest time between two writes to the host's line since the last reset (or the
    // start), the time since the last write included: a stream that stalls, as the reader's
    // thread may on a busy machine, shows here.
    std::chrono::microseconds LongestPauseBetweenWrites() const;
    void ResetLongestPause();

  private:
    using Clock = std::chrono::steady_clock;

    void Run();
    void Wake();
    void ReadHostBytes(std::string* bytes);
    void ReadOpenEvents();
    void HandleCommand(const std::string& command);
    void Enqueue(const std::string& bytes);
    void SendStreamLineIfDue(Clock::time_point now);
    void WriteOutput(Clock::time_point now);
    int HostQueued() const;
    Clock::time_point NextPacedByte() const;
    std::int64_t PollTimeoutNs(Clock::time_point now) const;  // -1: no time-out
    void HangUp();
    void CloseDevice();
    void LogEvent(const std::string& text);

    Options m_options;
    std::string m_devicePath;
    int m_master = -1;
    int m_slave = -1;  // kept open for the simulator's life, see Start
    int m_watch = -1;  // inotify descriptor watching the device's opens and closes
    int m_wakeRead = -1;
    int m_wakeWrite = -1;
    std::thread m_thread;
    std::atomic<bool> m_stopping{false};

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    ReaderModel m_model;
    Tag m_lastTag;
    unsigned m_nextSerial = 1;
    std::deque<std::string> m_received;  // the last kCommandsKept commands
    size_t m_receivedCount = 0;          // every command since the last clear
    int m_hostOpens = 0;
    bool m_hungUp = false;
    CommandLog m_log;
    DeviceLink m_link;

    // Owned by the reader's thread.
    CommandFramer m_framer;
    std::string m_output;
    Clock::time_point m_pacedStart;
    int64_t m_pacedSent = 0;  // bytes written since m_pacedStart
    bool m_hangupPending = false;
    Clock::time_point m_hangupAt;
    Clock::time_point m_nextLineAt;

    // Microseconds of the steady clock: the last write to the host's line (0: none yet), and
    // the longest pause between two writes.
    std::atomic<std::int64_t> m_lastWriteUs{0};
    std::atomic<std::int64_t> m_longestPauseUs{0};
};

}  // namespace orva::sim
