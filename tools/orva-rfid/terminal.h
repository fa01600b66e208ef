// SPDX-License-Identifier: MIT
// What the tool needs of the terminal or console it runs in: whether a stream is one, a prompt
// without echo, reading standard input byte by byte, and the set-up of the standard streams.
#pragma once

#include <cstdio>
#include <memory>

namespace orva::cli {

constexpr int kStandardInput = 0;

// Standard output and error as the tool writes them: UTF-8 text, and a closed pipe seen as a
// write error rather than the end of the process.
void PrepareStandardStreams();

// True when `fd` is a terminal (a console on Windows) that a person types at.
bool IsTerminal(int fd);

// True when `stream` is a terminal on which a line can be rewritten in place.
bool SupportsStatusLine(FILE* stream);

// Turns echo off on the terminal `fd` and back on when it goes out of scope.
class EchoOff {
  public:
    explicit EchoOff(int fd);
    ~EchoOff();
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

  private:
    struct Saved;
    std::unique_ptr<Saved> m_saved;
};

enum class InputByte { kByte, kEnd, kInterrupted };

// One byte of `fd`, nothing read ahead; kInterrupted when Ctrl-C ended the wait for it.
InputByte ReadInputByte(int fd, char* c);

}  // namespace orva::cli
