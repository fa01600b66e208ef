// SPDX-License-Identifier: MIT
// The log of the commands that the simulated reader receives and of the replies it sends.
#pragma once

#include <cstdio>
#include <string>

#include "protocol/wire_text.h"

namespace orva::sim {

// One line per entry: the local time in ISO-8601 form with milliseconds, then the entry. Commands
// and replies are written quoted, with C escapes for CR, LF and other unprintable bytes; the
// password digits of a login are masked.
class CommandLog {
  public:
    CommandLog() = default;
    CommandLog(const CommandLog&) = delete;
    CommandLog& operator=(const CommandLog&) = delete;
    ~CommandLog() { Close(); }

    // Opens `path` for appending.
    bool Open(const std::string& path, std::string* error);
    void Close();

    // `rx "R020505\r\n"`.
    void Command(const std::string& received);
    // `tx "G050123456789ABCDEF\r\n"`: what the reader sends, as it goes out.
    void Reply(const std::string& sent);
    // `-- text`: something that happened to the reader, such as a tag change.
    void Event(const std::string& text);

  private:
    void WriteLine(const std::string& text);
    FILE* m_file = nullptr;
};

// The current local time, e.g. 2025-01-31T14:05:09.123.
std::string LocalTimestamp();

}  // namespace orva::sim
