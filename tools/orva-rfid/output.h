// SPDX-License-Identifier: MIT
// What the tool prints: result lines as text or JSON on standard output, failures as
// "orva-rfid: MESSAGE (CODE)" (with the operating system's reason where there is one) on
// standard error, and a waiting indicator on a terminal.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "control/ORVA_RFIDCtrl.h"
#include "serial/comm_platform.h"
#include "tools/orva-rfid/options.h"
#include "tools/orva-rfid/worker.h"

namespace orva::cli {

// A JSON string literal, quotes included; control characters and non-ASCII bytes of invalid
// UTF-8 escaped so that the line always parses.
std::string JsonString(const std::string& text);

// Text for a terminal: control characters shown as \xNN, so that a reader's reply cannot steer
// the terminal.
std::string Printable(const std::string& text);

// The longest part of an argument that a usage error shows, in characters.
constexpr std::size_t kShownArgumentLength = 64;

// An argument of the command line as a message quotes it: between single quotes, shown as
// Printable shows text, bytes that are not UTF-8 as \xNN too, and cut after
// kShownArgumentLength characters with an ellipsis, so that no argument can steer the terminal
// or flood it.
std::string QuotedArgument(const std::string& argument);

// Local time in ISO 8601 with milliseconds and the offset from UTC: 2025-03-01T14:05:09.123+01:00.
std::string LocalIsoTime(std::chrono::system_clock::time_point when);

// One JSON object that the tool prints: its members, in order. "command" comes first where
// there is one. The names and members of every object are written down in docs/json.md.
class Record {
  public:
    Record() = default;
    explicit Record(const char* command);
    Record& Add(const char* key, const std::string& value);
    Record& Add(const char* key, long value);
    Record& AddFlag(const char* key, bool value);
    std::string Json() const;

  private:
    std::vector<std::pair<std::string, std::string>> m_members;  // key, JSON value
};

// An error object: the command (none when the command line names none), "error": true, the
// code (the exit status), its name, the message and the device where there is one.
Record ErrorRecord(const char* command, int code, const std::string& message,
                   const std::string& device = "");

// The operating system's reason behind a failed port, as the failure line shows it
// ("/dev/ttyUSB0: Permission denied", "another program is reading /dev/ttyUSB0 (ModemManager,
// pid 812)"), and what the user can do about it; both empty when the port gave no reason.
struct PortReason {
    std::string text;
    std::string hint;
};
PortReason ReasonOf(const OsError& os, Language language);

// The control's message for its last error, in the language chosen, as UTF-8.
std::string ControlMessage(CORVA_RFIDCtrl& control, Language language);

// A single line on standard error that is rewritten in place; only on a terminal.
class StatusLine {
  public:
    explicit StatusLine(FILE* err);
    bool enabled() const { return m_enabled; }
    void Show(const std::string& text);
    void Clear();

  private:
    FILE* m_err;
    bool m_enabled;
    bool m_shown = false;
    Mutex m_mutex;
};

class Output {
  public:
    Output(const Options& options, FILE* out, FILE* err);

    // A result line: the text form, or the record as JSON with --json.
    void Result(const Record& record, const std::string& text);
    // A failure of the control on `device`: the message and code on standard error, followed
    // by the device, or by the operating system's reason (which names the device) and a hint
    // when the port gave a reason ("orva-rfid: Port not opened (10): /dev/ttyUSB0: Permission
    // denied — add your user to ..."); with --json also an error object on standard output,
    // the reason in "os_error", "os_error_code" and "hint". Returns the code, the tool's exit
    // status.
    int Failure(const char* command, CORVA_RFIDCtrl& control, short code,
                const std::string& device);
    // A failure of the tool itself (not of a reader transaction): "orva-rfid: MESSAGE" on
    // standard error, and with --json an error object on standard output.
    int ToolFailure(const char* command, const std::string& message, int code,
                    const std::string& device = "");
    // A failure that the command goes on after (a device of scan without an answer):
    // "orva-rfid: TEXT" on standard error, and with --json the error object on standard output.
    void Diagnostic(const Record& error, const std::string& text);
    // Something the tool notices and goes on after, on standard error: "orva-rfid: TEXT", or
    // with --json the record as a JSON line.
    void Event(const Record& record, const std::string& text);
    // Narration (demo): plain text on standard output.
    void Say(const std::string& text);

    StatusLine& status() { return m_status; }
    Language language() const { return m_language; }
    bool json() const { return m_json; }

  private:
    bool m_json;
    Language m_language;
    FILE* m_out;
    FILE* m_err;
    StatusLine m_status;
};

// A usage error (exit status 64): "orva-rfid: MESSAGE" and the pointer to --help on `err`, and
// with `json` an error object on `out`, where the other JSON goes. Returns kExitUsage.
int UsageFailure(const std::string& message, Command command, bool json, FILE* out, FILE* err);

}  // namespace orva::cli
