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

// One result: the members of its JSON object, in order. "command" comes first.
class Record {
  public:
    explicit Record(const char* command);
    Record& Add(const char* key, const std::string& value);
    Record& Add(const char* key, long value);
    std::string Json() const;

  private:
    std::vector<std::pair<std::string, std::string>> m_members;  // key, JSON value
};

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
    // A failure of the control: the message on standard error, followed by the device, the
    // operating system's reason and a hint when the port gave a reason ("orva-rfid: Port not
    // opened (10): /dev/ttyUSB0: Permission denied — add your user to ..."); with --json also
    // an error record on standard output, the reason in "device", "os_error", "os_error_code"
    // and "hint". Returns the code, the tool's exit status.
    int Failure(const char* command, CORVA_RFIDCtrl& control, short code);
    // A failure of the tool itself (not of a reader transaction).
    int ToolFailure(const char* command, const std::string& message, int code);
    // Something the tool notices and goes on after: "orva-rfid: TEXT" on standard error only,
    // also with --json.
    void Notice(const std::string& text);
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

}  // namespace orva::cli
