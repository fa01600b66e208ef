// SPDX-License-Identifier: MIT
// What the reader answers: the protocol logic of the simulated reader, without any I/O or time.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "simulator/fault.h"
#include "simulator/tag.h"

namespace orva::sim {

// Replies are returned as the exact bytes to put on the line, CR LF included (or left out, or
// replaced, as the current fault says). Not thread-safe: the owner serialises the calls.
class ReaderModel {
  public:
    ReaderModel(std::string versionLine, uint32_t seed);

    void SetTag(std::optional<Tag> tag) { m_tag = std::move(tag); }
    const std::optional<Tag>& tag() const { return m_tag; }
    void SetFault(Fault fault) { m_fault = fault; }
    Fault fault() const { return m_fault; }
    void SetVersionLine(std::string line) { m_version = std::move(line); }

    // A lone space: the wake-up string, which the reader ignores, or, while a stream runs, the
    // stop string, which ends it (unless the fault is kIgnoreStop).
    void OnSpace();

    // A command line as received, its line end included. Returns the reply bytes, possibly none.
    // "R02" and "R03" return the first line of the stream they start.
    std::string OnLine(const std::string& received);

    // True while an "R02"/"R03" stream runs.
    bool Streaming() const { return m_streaming; }

    // The bytes of the next line of the running stream; built from the tag in the field now, so a
    // tag that is swapped or removed changes the lines at once.
    std::string NextStreamLine();

    // Every host has closed the port: a stream ends (unless the fault is kIgnoreStop).
    void OnClientGone();

  private:
    std::string Reply(const std::string& text);
    std::string StreamText();
    std::string DataLine(int page);
    std::string Garbage();
    std::string Execute(const std::string& command);
    std::string Write(const std::string& command);
    std::string Login(const std::string& command);
    std::string StartStream(const std::string& command);
    char StatusFaultLetter() const;

    std::string m_version;
    std::optional<Tag> m_tag;
    Fault m_fault = Fault::kNone;
    bool m_streaming = false;
    int m_streamPage = -1;  // -1: the stream's command was no valid frame
    unsigned m_streamLines = 0;
    std::mt19937 m_rng;
};

}  // namespace orva::sim
