// SPDX-License-Identifier: MIT
// Splits the bytes that the host writes to the reader into commands.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace orva::sim {

// A single space at the start of a line is a command of its own (the wake-up string, or while a
// stream runs the stop string) and is reported as " ". Every other command is a line, reported
// with the bytes that end it: a line ends at LF. A line that grows beyond kMaxLine bytes without
// an LF is reported as it stands, so that a runaway host cannot make the reader buffer without
// bound.
class CommandFramer {
  public:
    static constexpr size_t kMaxLine = 64;

    // Adds received bytes; appends every command they complete to `commands`.
    void Feed(const char* data, size_t size, std::vector<std::string>* commands);

    // Forgets a partly received line (the host closed the port in the middle of it).
    void Reset() { m_pending.clear(); }

  private:
    std::string m_pending;
};

}  // namespace orva::sim
