#include "tools/orva-rfid/options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "tools/orva-rfid/output.h"
#include "tools/orva-rfid/usage.h"

namespace orva::cli {

namespace {

constexpr short kShortMax = 32767;
constexpr short kShortMin = -32768;

// A decimal integer, optionally signed, nothing else around it.
bool ParseInteger(const std::string& text, long min, long max, long* value) {
    if (text.empty()) return false;
    const char* p = text.c_str();
    const char* digits = (*p == '-' || *p == '+') ? p + 1 : p;
    if (*digits == '\0') return false;
    for (const char* q = digits; *q != '\0'; ++q) {
        if (*q < '0' || *q > '9') return false;
    }
    errno = 0;
    char* end = nullptr;
    const long parsed = std::strtol(p, &end, 10);
    if (errno != 0 || *end != '\0' || parsed < min || parsed > max) return false;
    *value = parsed;
    return true;
}

bool ParseShort(const std::string& text, long min, long max, short* value) {
    long parsed = 0;
    if (!ParseInteger(text, min, max, &parsed)) return false;
    *value = static_cast<short>(parsed);
    return true;
}

// "-7" is a (negative) argument, not an option.
bool LooksLikeOption(const std::string& arg) {
    if (arg.size() < 2 || arg[0] != '-') return false;
    return !(arg[1] >= '0' && arg[1] <= '9');
}

// "COMn" and "comn" without their prefix; other text as it is.
std::string WithoutComPrefix(const std::string& value) {
    if (value.size() > 3 && (value.compare(0, 3, "COM") == 0 || value.compare(0, 3, "com") == 0)) {
        return value.substr(3);
    }
    return value;
}

struct CommandName {
    const char* name;
    Command command;
};
constexpr CommandName kCommands[] = {
    {"version", Command::kVersion}, {"read", Command::kRead},   {"write", Command::kWrite},
    {"login", Command::kLogin},     {"watch", Command::kWatch}, {"reset", Command::kReset},
    {"scan", Command::kScan},       {"demo", Command::kDemo},
};

class Parser {
  public:
    explicit Parser(const std::vector<std::string>& args) : m_args(args) {}

    ParseResult Run() {
        ParseResult result;
        m_options = &result.options;
        std::vector<std::string> positional;
        bool optionsEnded = false;
        for (m_index = 0; m_index < m_args.size() && m_error.empty(); ++m_index) {
            const std::string& arg = m_args[m_index];
            if (!optionsEnded && arg == "--") {
                optionsEnded = true;
            } else if (!optionsEnded && LooksLikeOption(arg)) {
                Option(arg);
            } else {
                positional.push_back(arg);
            }
        }
        if (m_error.empty()) Positional(positional);
        if (m_error.empty()) CheckCommandOptions();
        result.error = m_error;
        return result;
    }

  private:
    void Fail(std::string message) {
        if (m_error.empty()) m_error = std::move(message);
    }

    // The value of an option: after "=", attached to a short option, or the next argument.
    bool Value(const std::string& name, const std::string* inlineValue, std::string* value) {
        if (inlineValue != nullptr) {
            *value = *inlineValue;
            return true;
        }
        if (m_index + 1 >= m_args.size()) {
            Fail("option " + name + " needs a value");
            return false;
        }
        *value = m_args[++m_index];
        return true;
    }

    void Option(const std::string& arg) {
        std::string name;
        std::string attached;
        bool hasAttached = false;
        if (arg.compare(0, 2, "--") == 0) {
            const std::size_t eq = arg.find('=');
            name = arg.substr(0, eq);
            if (eq != std::string::npos) {
                attached = arg.substr(eq + 1);
                hasAttached = true;
            }
        } else {
            name = arg.substr(0, 2);
            if (arg.size() > 2) {
                attached = arg.substr(2);
                hasAttached = true;
            }
        }
        const std::string* inlineValue = hasAttached ? &attached : nullptr;
        std::string value;

        if (name == "-h" || name == "--help") {
            Flag(name, inlineValue, &m_options->help);
        } else if (name == "-V" || name == "--version") {
            Flag(name, inlineValue, &m_options->showVersion);
        } else if (name == "--json") {
            Flag(name, inlineValue, &m_options->json);
        } else if (name == "--sim") {
            bool sim = false;
            Flag(name, inlineValue, &sim);
            if (sim) SetPortKind(PortKind::kSimulator);
        } else if (name == "-p" || name == "--port") {
            if (Value(name, inlineValue, &value)) Port(value);
        } else if (name == "-t" || name == "--tag-type") {
            if (Value(name, inlineValue, &value) && !ParseShort(value, 0, 1, &m_options->tagType)) {
                Fail("tag type must be 0 or 1, not " + QuotedArgument(value));
            }
        } else if (name == "-n" || name == "--read-count") {
            if (Value(name, inlineValue, &value) &&
                !ParseShort(value, 1, kShortMax, &m_options->readCount)) {
                Fail("read count must be 1 to 32767, not " + QuotedArgument(value));
            }
        } else if (name == "--lang") {
            if (!Value(name, inlineValue, &value)) return;
            if (value == "en") {
                m_options->language = Language::kEnglish;
            } else if (value == "de") {
                m_options->language = Language::kGerman;
            } else {
                Fail("language must be en or de, not " + QuotedArgument(value));
            }
        } else if (name == "--wait") {
            short seconds = 0;
            if (Value(name, inlineValue, &value) && ParseSeconds(name, value, &seconds)) {
                m_options->waitSeconds = seconds;
            }
        } else if (name == "--every") {
            short seconds = 0;
            if (Value(name, inlineValue, &value) && ParseSeconds(name, value, &seconds)) {
                m_options->everySeconds = seconds;
            }
        } else if (name == "--reconnect") {
            Flag(name, inlineValue, &m_options->reconnect);
        } else if (name == "--count") {
            long count = 0;
            if (Value(name, inlineValue, &value)) {
                if (ParseInteger(value, 1, 1000000000L, &count)) {
                    m_options->count = count;
                } else {
                    Fail("--count must be a whole number of at least 1, not " +
                         QuotedArgument(value));
                }
            }
        } else {
            Fail("unknown option " + QuotedArgument(arg));
        }
    }

    void Flag(const std::string& name, const std::string* inlineValue, bool* flag) {
        if (inlineValue != nullptr) {
            Fail("option " + name + " takes no value");
            return;
        }
        *flag = true;
    }

    bool ParseSeconds(const std::string& name, const std::string& value, short* seconds) {
        if (ParseShort(value, 0, kShortMax, seconds)) return true;
        Fail(name + " must be 0 to 32767 seconds, not " + QuotedArgument(value));
        return false;
    }

    void SetPortKind(PortKind kind) {
        const PortKind old = m_options->portKind;
        if (old != PortKind::kDefault &&
            (old == PortKind::kSimulator) != (kind == PortKind::kSimulator)) {
            Fail("--port and --sim exclude each other");
        }
        m_options->portKind = kind;
    }

    // A port number n, "COMn", or else a device path.
    void Port(const std::string& value) {
        const std::string number = WithoutComPrefix(value);
        const std::size_t digits =
            (!number.empty() && (number[0] == '-' || number[0] == '+')) ? 1 : 0;
        const bool numeric = number.size() > digits &&
                             number.find_first_not_of("0123456789", digits) == std::string::npos;
        long parsed = 0;
        if (numeric) {
            if (!ParseInteger(number, 1, kShortMax, &parsed)) {
                Fail("port number must be 1 to 32767, not " + QuotedArgument(value));
                return;
            }
            SetPortKind(PortKind::kNumber);
            m_options->portNumber = static_cast<short>(parsed);
            m_options->devicePath.clear();
        } else if (value.empty()) {
            Fail("the port must not be empty");
        } else {
            SetPortKind(PortKind::kPath);
            m_options->devicePath = value;
        }
    }

    void Positional(const std::vector<std::string>& positional) {
        if (positional.empty()) {
            if (!m_options->help && !m_options->showVersion) Fail("no command given");
            return;
        }
        const std::string& name = positional[0];
        for (const CommandName& entry : kCommands) {
            if (name == entry.name) m_options->command = entry.command;
        }
        const std::vector<std::string> args(positional.begin() + 1, positional.end());
        switch (m_options->command) {
            case Command::kNone:
                Fail("unknown command " + QuotedArgument(name));
                break;
            case Command::kVersion:
            case Command::kReset:
            case Command::kDemo:
                Arguments(name, args, 0);
                break;
            case Command::kRead:
            case Command::kWatch:
                if (Arguments(name, args, 1)) Page(args[0]);
                break;
            case Command::kWrite:
                if (Arguments(name, args, 2)) {
                    Page(args[0]);
                    m_options->data = args[1];
                }
                break;
            case Command::kLogin:
                if (Arguments(name, args, 1) &&
                    !ParseShort(args[0], kShortMin, kShortMax, &m_options->passwordNumber)) {
                    Fail("password number must be a number, not " + QuotedArgument(args[0]));
                }
                break;
            case Command::kScan:
                m_options->scanDevices = args;
                break;
        }
    }

    bool Arguments(const std::string& name, const std::vector<std::string>& args, std::size_t n) {
        if (args.size() == n) return true;
        Fail(name + (args.size() < n ? ": missing argument" : ": too many arguments"));
        return false;
    }

    void Page(const std::string& text) {
        if (!ParseShort(text, kShortMin, kShortMax, &m_options->page)) {
            Fail("page must be a number, not " + QuotedArgument(text));
        }
    }

    void CheckCommandOptions() {
        const Command command = m_options->command;
        if (m_options->waitSeconds && command != Command::kRead) Fail("--wait belongs to read");
        if (m_options->everySeconds && command != Command::kWatch) Fail("--every belongs to watch");
        if (m_options->count && command != Command::kWatch) Fail("--count belongs to watch");
        if (m_options->reconnect && command != Command::kWatch) {
            Fail("--reconnect belongs to watch");
        }
        if (command == Command::kScan && m_options->portKind != PortKind::kDefault) {
            Fail("scan takes devices as arguments, not --port or --sim");
        }
        if (command == Command::kDemo && m_options->json) Fail("demo has no JSON form");
    }

    const std::vector<std::string>& m_args;
    std::size_t m_index = 0;
    Options* m_options = nullptr;
    std::string m_error;
};

}  // namespace

ParseResult ParseCommandLine(const std::vector<std::string>& args) { return Parser(args).Run(); }

std::optional<short> PortNumberOf(const std::string& text) {
    const std::string number = WithoutComPrefix(text);
    long parsed = 0;
    if (number.find_first_not_of("0123456789") != std::string::npos ||
        !ParseInteger(number, 1, kShortMax, &parsed)) {
        return std::nullopt;
    }
    return static_cast<short>(parsed);
}

const char* UsageText() {
    // The same description gives the manual page (tools/orva-rfid/usage.cpp).
    static const std::string text = usage::HelpText(ToolUsage());
    return text.c_str();
}

}  // namespace orva::cli
