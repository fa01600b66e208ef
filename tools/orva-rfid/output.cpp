// SPDX-License-Identifier: MIT
#include "tools/orva-rfid/output.h"

#include <cstdint>
#include <cstdlib>
#include <ctime>

#include "framework/common/host_string.h"
#include "serial/comm_platform.h"
#include "tools/orva-rfid/command_table.h"
#include "tools/orva-rfid/local_time.h"
#include "tools/orva-rfid/os_error_hint.h"
#include "tools/orva-rfid/terminal.h"

namespace orva::cli {

namespace {

// Length of the valid UTF-8 sequence at text[i], or 0.
std::size_t Utf8SequenceLength(const std::string& text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    // The lead byte fixes the sequence length and the smallest code point that needs that many
    // bytes. Continuation bytes (0x80 to 0xBF), 0xC0 and 0xC1, which could only start overlong
    // forms, and anything above 0xF4 match no range and give 0.
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    std::uint32_t min = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as invalid, and this check keeps the loop
    // below inside the string.
    if (i + length > text.size()) return 0;
    // The shift leaves just the payload bits of the lead byte: mask 0x1F for two bytes, 0x0F for
    // three, 0x07 for four. For C3 A4 the lead gives 3, and the loop makes (3 << 6) | 0x24 = 0xE4.
    std::uint32_t code = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // Lead and continuation bytes can look right and still encode nothing valid: E0 80 80 decodes
    // to 0, below the minimum 0x800, F4 90 80 80 lies above 0x10FFFF, and ED A0 80 is the
    // surrogate 0xD800.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

// Two lowercase digits of the low eight bits, so 0x1B gives "1b" and 7 gives "07".
std::string Hex2(unsigned value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    return std::string{kDigits[(value >> 4) & 0xF], kDigits[value & 0xF]};
}

}  // namespace

std::string JsonString(const std::string& text) {
    std::string json = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const std::size_t length = Utf8SequenceLength(text, i);
            if (length == 0) {
                // Only one byte is skipped, so decoding picks up again at the very next byte and a
                // valid character after a broken one survives. Each rejected byte yields its own
                // replacement character.
                json += "\\ufffd";
                ++i;
            } else {
                json.append(text, i, length);
                i += length;
            }
            continue;
        }
        switch (c) {
            case '"':
                json += "\\\"";
                break;
            case '\\':
                json += "\\\\";
                break;
            case '\n':
                json += "\\n";
                break;
            case '\r':
                json += "\\r";
                break;
            case '\t':
                json += "\\t";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    json += "\\u00" + Hex2(c);
                } else {
                    json += static_cast<char>(c);
                }
        }
        ++i;
    }
    return json + "\"";
}

std::string Printable(const std::string& text) {
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // At the last byte next is 0, which lies outside 0x80 to 0x9F, so a trailing 0xC2 is not
        // taken for the start of a C1 control.
        const unsigned char next =
            i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (c < 0x20 || c == 0x7F) {
            shown += "\\x" + Hex2(c);
        } else if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {
            // A C1 control character, which terminals also obey.
            shown += "\\x" + Hex2(next);
            // The pair C2 9B is one character, U+009B, shown as \x9b; its second byte must be
            // skipped here or it would be copied out raw by the next round.
            ++i;
        } else {
            shown += static_cast<char>(c);
        }
    }
    return shown;
}

std::string QuotedArgument(const std::string& argument) {
    std::string shown = "'";
    std::size_t characters = 0;
    // i moves by bytes in the body while characters counts once per round, so the limit applies to
    // characters and never cuts a UTF-8 sequence in half.
    for (std::size_t i = 0; i < argument.size(); ++characters) {
        // Checked only while bytes remain, so an argument of exactly 64 characters is shown whole
        // and one of 65 gets the ellipsis after its 64th.
        if (characters == kShownArgumentLength) return shown + "\xE2\x80\xA6'";  // U+2026
        const unsigned char c = static_cast<unsigned char>(argument[i]);
        const std::size_t length = c < 0x80 ? 1 : Utf8SequenceLength(argument, i);
        if (length == 0) {
            shown += "\\x" + Hex2(c);
            ++i;
        } else {
            // Passing the whole sequence lets Printable see both bytes of a C1 control; invalid
            // bytes never get here, as the branch above escapes them.
            shown += Printable(argument.substr(i, length));
            i += length;
        }
    }
    return shown + "'";
}

std::string LocalIsoTime(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    // The remainder is negative for times before the epoch that are not whole seconds; the
    // formatting below prints 0 for those.
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() %
        1000;
    const LocalTime local = ToLocalTime(seconds);
    char stamp[40];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &local.calendar);
    // The sign is printed on its own, so the division and the remainder must work on the absolute
    // value: -210 minutes gives 210 / 60 = 3 and 210 % 60 = 30, printed as -03:30.
    const long offset = std::labs(local.utcOffsetMinutes);
    char rest[64];
    std::snprintf(rest, sizeof rest, ".%03d%c%02ld:%02ld",
                  static_cast<int>(millis < 0 ? 0 : millis), local.utcOffsetMinutes < 0 ? '-' : '+',
                  offset / 60, offset % 60);
    return std::string(stamp) + rest;
}

Record::Record(const char* command) { Add("command", command); }

// The value is encoded as JSON on entry, so Json() only joins the parts. Keys are not checked for
// duplicates: one added twice appears twice.
Record& Record::Add(const char* key, const std::string& value) {
    m_members.emplace_back(key, JsonString(value));
    return *this;
}

Record& Record::Add(const char* key, long value) {
    m_members.emplace_back(key, std::to_string(value));
    return *this;
}

// A separate name rather than a bool overload of Add, which string literals would pick, since a
// pointer converts to bool in preference to std::string.
Record& Record::AddFlag(const char* key, bool value) {
    m_members.emplace_back(key, value ? "true" : "false");
    return *this;
}

std::string Record::Json() const {
    std::string json = "{";
    for (std::size_t i = 0; i < m_members.size(); ++i) {
        if (i > 0) json += ",";
        // Keys are escaped here, but values go in verbatim because the Add methods have already
        // encoded them.
        json += JsonString(m_members[i].first) + ":" + m_members[i].second;
    }
    return json + "}";
}

Record ErrorRecord(const char* command, int code, const std::string& message,
                   const std::string& device) {
    Record record;
    // A null command must not reach Add, which would build a std::string from it.
    if (command != nullptr) record.Add("command", command);
    record.AddFlag("error", true)
        .Add("code", static_cast<long>(code))
        .Add("name", ExitStatusName(code))
        .Add("message", message);
    if (!device.empty()) record.Add("device", device);
    return record;
}

std::string ControlMessage(CORVA_RFIDCtrl& control, Language language) {
    HostString message;
    if (language == Language::kGerman) {
        control.GetErrorMsgGer(message.Out());
    } else {
        control.GetErrorMsgEng(message.Out());
    }
    return message.Utf8();
}

StatusLine::StatusLine(FILE* err) : m_err(err), m_enabled(SupportsStatusLine(err)) {}

void StatusLine::Show(const std::string& text) {
    if (!m_enabled) return;
    // Keeps the write and m_shown together when Show and Clear are called from different threads.
    // m_enabled needs no lock, as nothing changes it after construction.
    MutexLock lock(m_mutex);
    // The carriage return goes back to the start of the line and the escape sequence erases to its
    // end, so a shorter text leaves nothing of a longer one. No newline follows, so the next Show
    // overwrites it.
    std::fprintf(m_err, "\r%s\033[K", text.c_str());
    std::fflush(m_err);
    m_shown = true;
}

void StatusLine::Clear() {
    if (!m_enabled) return;
    MutexLock lock(m_mutex);
    if (!m_shown) return;
    std::fputs("\r\033[K", m_err);
    std::fflush(m_err);
    m_shown = false;
}

namespace {

std::string InputTakenReason(const std::string& device, const std::vector<DeviceHolder>& holders,
                             Language language) {
    const bool german = language == Language::kGerman;
    std::string text = (german ? "ein anderes Programm liest " : "another program is reading ") +
                       Printable(device);
    for (std::size_t i = 0; i < holders.size(); ++i) {
        // The first holder opens the parenthesis and later ones follow a semicolon, as in "(a, pid
        // 812; b, pid 900)"; with no holders known it is neither opened nor closed.
        text += i == 0 ? " (" : "; ";
        text += Printable(holders[i].name) + (german ? ", PID " : ", pid ") +
                std::to_string(holders[i].pid);
    }
    return holders.empty() ? text : text + ")";
}

std::string InputTakenHint(Language language) {
    return language == Language::kGerman ? "es beenden oder das Ger\xC3\xA4t davon ausnehmen"
                                         : "stop it or exclude the device from it";
}

}  // namespace

PortReason ReasonOf(const OsError& os, Language language) {
    PortReason reason;
    // A device taken by another program wins over an error code. With neither, both strings stay
    // empty, which Failure reads as no reason given.
    if (os.takenByAnother) {
        reason.text = InputTakenReason(os.device, OtherHolders(os.device), language);
        reason.hint = InputTakenHint(language);
    } else if (os.code != 0) {
        reason.text = (os.device.empty() ? std::string() : Printable(os.device) + ": ") +
                      OsErrorText(os.code);
        reason.hint = OsErrorHint(os.code, os.device, language);
    }
    return reason;
}

Output::Output(const Options& options, FILE* out, FILE* err)
    : m_json(options.json), m_language(options.language), m_out(out), m_err(err), m_status(err) {}

void Output::Result(const Record& record, const std::string& text) {
    // The waiting indicator may stand on the same terminal without a newline, so it is erased
    // before any line is printed.
    m_status.Clear();
    const std::string line = m_json ? record.Json() : text;
    std::fprintf(m_out, "%s\n", line.c_str());
    std::fflush(m_out);
}

int Output::Failure(const char* command, CORVA_RFIDCtrl& control, short code,
                    const std::string& device) {
    const std::string message = ControlMessage(control, m_language);
    // The operating system's reason behind the control's code, where the port gave one (a
    // device that did not open or went away, or another program that takes its input), and
    // what the user can do about it. The reason names the device; without one the device
    // follows the code.
    const OsError os = control.Platform().LastOsError();
    const PortReason why = ReasonOf(os, m_language);
    const std::string& reason = why.text;
    const std::string& hint = why.hint;
    std::string line = "orva-rfid: " + message + " (" + std::to_string(code) + ")";
    if (!reason.empty()) {
        line += ": " + reason;
        if (!hint.empty()) line += " \xE2\x80\x94 " + hint;  // an em dash
    } else if (!device.empty()) {
        line += ": " + Printable(device);
    }
    m_status.Clear();
    // The readable line goes to standard error with --json too; the JSON object below comes in
    // addition to it.
    std::fprintf(m_err, "%s\n", line.c_str());
    std::fflush(m_err);
    if (m_json) {
        // The device the port itself reported is preferred to the one the caller named.
        Record record = ErrorRecord(command, code, message, os.device.empty() ? device : os.device);
        if (!reason.empty()) {
            // The record already has a device member, so the system's bare text is used instead of
            // the reason with its device prefix. For a taken device the reason is kept whole, as
            // it lists the holders.
            record.Add("os_error", os.takenByAnother ? reason : OsErrorText(os.code));
            // A taken device can come without an error code, and then the member is left out.
            if (os.code != 0) record.Add("os_error_code", os.code);
            if (!hint.empty()) record.Add("hint", hint);
        }
        std::fprintf(m_out, "%s\n", record.Json().c_str());
        std::fflush(m_out);
    }
    return code;
}

int Output::ToolFailure(const char* command, const std::string& message, int code,
                        const std::string& device) {
    Diagnostic(ErrorRecord(command, code, message, device), message);
    return code;
}

void Output::Diagnostic(const Record& error, const std::string& text) {
    m_status.Clear();
    std::fprintf(m_err, "orva-rfid: %s\n", text.c_str());
    std::fflush(m_err);
    if (m_json) {
        std::fprintf(m_out, "%s\n", error.Json().c_str());
        std::fflush(m_out);
    }
}

// Unlike Diagnostic, this prints either the record or the text, and both to standard error, so
// standard output carries no events.
void Output::Event(const Record& record, const std::string& text) {
    m_status.Clear();
    if (m_json) {
        std::fprintf(m_err, "%s\n", record.Json().c_str());
    } else {
        std::fprintf(m_err, "orva-rfid: %s\n", text.c_str());
    }
    std::fflush(m_err);
}

void Output::Say(const std::string& text) {
    m_status.Clear();
    std::fprintf(m_out, "%s\n", text.c_str());
    std::fflush(m_out);
}

int UsageFailure(const std::string& message, Command command, bool json, FILE* out, FILE* err) {
    std::fprintf(err, "orva-rfid: %s\nTry 'orva-rfid --help'.\n", message.c_str());
    std::fflush(err);
    if (json) {
        // RowOf can give null for a command without a row; the error object then has no "command"
        // member.
        const CommandRow* row = RowOf(command);
        const Record record =
            ErrorRecord(row != nullptr ? row->name.c_str() : nullptr, kExitUsage, message);
        std::fprintf(out, "%s\n", record.Json().c_str());
        std::fflush(out);
    }
    return kExitUsage;
}

}  // namespace orva::cli
