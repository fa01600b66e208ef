// SPDX-License-Identifier: MIT
#include "tools/orva-rfid/command_table.h"

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "control/trace.h"
#include "tools/orva-rfid/output.h"

namespace orva::cli {

namespace {

// The range of a 16-bit short. A number that a store narrows with static_cast<short> is bounded by
// these limits or tighter ones, so the cast cannot change it. A row that allows more, such as
// --count, has to store its value without that cast.
constexpr long kShortMax = 32767;
constexpr long kShortMin = -32768;

// --- The forms of values, each with where its value goes --------------------------------

ValueRule Flag(std::function<void(Options*)> set) {
    // The kind stays kNone: the option takes no value, and its store ignores the one it is handed.
    ValueRule rule;
    rule.store = [set](const Value&, Options* options) {
        set(options);
        // An empty string reports that nothing is wrong. The setter returns nothing, so a flag has
        // no way to refuse.
        return std::string();
    };
    return rule;
}

// Both limits are inclusive: Number(0, 1, ...) admits 0 and 1. The range only travels with the
// rule and is not checked here, so the store relies on value.number having been parsed and checked
// before it runs.
ValueRule Number(long min, long max, std::string invalid, std::function<void(long, Options*)> set) {
    ValueRule rule;
    rule.kind = ValueKind::kNumber;
    rule.min = min;
    rule.max = max;
    rule.invalid = std::move(invalid);
    rule.store = [set](const Value& value, Options* options) {
        set(value.number, options);
        return std::string();
    };
    return rule;
}

// The store is given the text of the value, not its place among the words, so a row that maps
// words to something else compares the text again, as --lang does.
ValueRule Word(std::vector<std::string> words, std::string invalid,
               std::function<void(const std::string&, Options*)> set) {
    ValueRule rule;
    rule.kind = ValueKind::kWord;
    rule.words = std::move(words);
    rule.invalid = std::move(invalid);
    rule.store = [set](const Value& value, Options* options) {
        set(value.text, options);
        return std::string();
    };
    return rule;
}

// No `invalid` message is set, because every text has the right form. A text that can be refused
// needs a store that returns the reason, as Port and TraceFile have; the stores made here accept
// everything.
ValueRule Text(std::function<void(const std::string&, Options*)> set) {
    ValueRule rule;
    rule.kind = ValueKind::kText;
    rule.store = [set](const Value& value, Options* options) {
        set(value.text, options);
        return std::string();
    };
    return rule;
}

// "COMn" and "comn" without their prefix; other text as it is.
std::string WithoutComPrefix(const std::string& value) {
    // The size test wants at least one character after the prefix: "COM3" gives "3", while a bare
    // "COM" stays whole and SetPort then takes it for a device path. Mixed case such as "Com3" is
    // not a prefix here.
    if (value.size() > 3 && (value.compare(0, 3, "COM") == 0 || value.compare(0, 3, "com") == 0)) {
        return value.substr(3);
    }
    return value;
}

// --port: a port number n, "COMn", or else a device path.
std::string SetPort(const Value& value, Options* options) {
    // The message about a bad number quotes this full text, prefix included, rather than the
    // shortened number. TakePortFromVariable calls this function too, so both sources of a port
    // follow the same rules.
    const std::string& text = value.text;
    const std::string number = WithoutComPrefix(text);
    // A sign counts as part of a number, so "-5" or "COM-5" ends in the range error below instead
    // of becoming a device path of that name.
    const std::size_t digits = (!number.empty() && (number[0] == '-' || number[0] == '+')) ? 1 : 0;
    // At least one digit must follow the sign. A lone "+" or "-" is therefore a path, and so is
    // "/dev/ttyS0", whose first character is already no digit.
    const bool numeric = number.size() > digits &&
                         number.find_first_not_of("0123456789", digits) == std::string::npos;
    if (numeric) {
        long parsed = 0;
        // Up to here the text is only known to consist of digits. "0", "COM40000" and numbers too
        // large for a long are refused here, which also makes the cast to short below exact.
        if (!ParseInteger(number, 1, kShortMax, &parsed)) {
            return "port number must be 1 to 32767, not " + QuotedArgument(text);
        }
        options->portKind = PortKind::kNumber;
        options->portNumber = static_cast<short>(parsed);
        // When the port is set more than once, the last value holds; a path left by an earlier one
        // must not stay beside the number.
        options->devicePath.clear();
    } else if (text.empty()) {
        // Empty text gets this far because it has no digits, and without this branch it would be
        // stored as an empty device path.
        return "the port must not be empty";
    } else {
        // portNumber keeps whatever it had, so portKind has to be read first to know which of the
        // two fields counts.
        options->portKind = PortKind::kPath;
        options->devicePath = text;
    }
    return "";
}

// The rule is kText and not kNumber because numbers, COM names and paths share the one option;
// SetPort tells them apart.
ValueRule Port() {
    ValueRule rule;
    rule.kind = ValueKind::kText;
    rule.store = SetPort;
    return rule;
}

// --trace: a trace setting, FILE or FILE;max=SIZE.
ValueRule TraceFile() {
    ValueRule rule;
    rule.kind = ValueKind::kText;
    rule.store = [](const Value& value, Options* options) {
        TraceSetting setting;
        std::string error;
        // The parsed setting is dropped and the options keep the text itself. The call serves to
        // turn a malformed setting into a usage error while the command line is still being read.
        if (!ParseTraceSetting(value.text, &setting, &error)) return error;
        options->trace = value.text;
        return std::string();
    };
    return rule;
}

// Turns a list of words into a completion, for rules of kind kWord as well as for numeric values
// that have just a few useful choices.
usage::Completion Words(std::vector<std::string> words) {
    return {usage::Offer::kWords, std::move(words)};
}

// The serial devices: ToolCommandLine names them.
usage::Completion Devices() { return {usage::Offer::kDevices, {}}; }

// --- Rows, one expression each ------------------------------------------------------------

class OptionMaker {
  public:
    // Starts a row that the setters below extend. Each of them returns *this, so a table entry
    // stays one expression, whatever the order of its calls.
    OptionMaker(std::string shortName, std::string longName, std::string valueName,
                ValueRule value) {
        m_row.spec.shortName = std::move(shortName);
        m_row.spec.longName = std::move(longName);
        m_row.spec.valueName = std::move(valueName);
        // A word rule offers its own words for completion, so they need not be listed twice. This
        // must come before the move in the next statement, which empties value.words.
        if (value.kind == ValueKind::kWord) m_row.spec.value = Words(value.words);
        m_row.value = std::move(value);
    }
    OptionMaker& Help(std::string text) {
        m_row.spec.help = std::move(text);
        return *this;
    }
    // Belongs to `command` only.
    OptionMaker& Of(std::string command) {
        // Appends, so an option of several commands calls this once for each. Without a call the
        // list stays empty, as it does for options such as --json that are not tied to one
        // command.
        m_row.spec.commands.push_back(std::move(command));
        return *this;
    }
    OptionMaker& Offers(usage::Completion completion) {
        // Replaces the completion that the constructor may have set; it does not add to it.
        m_row.spec.value = std::move(completion);
        return *this;
    }
    OptionMaker& ReplacesCommand() {
        m_row.replacesCommand = true;
        return *this;
    }
    OptionMaker& Excludes(std::string longName) {
        // Naming the other option in one of the two rows is enough, since an exclusion holds in
        // either order: --sim names --port, and the row of --port says nothing.
        m_row.excludes.push_back(std::move(longName));
        return *this;
    }
    // Deliberately not explicit: the initializer list of OptionTable needs OptionRow elements, and
    // this conversion turns each finished chain into one.
    operator OptionRow() const { return m_row; }

  private:
    OptionRow m_row;
};

// For options without a value. The empty value name is what sets them apart in the row's spec; the
// number of arguments selects between the two overloads.
OptionMaker Option(std::string shortName, std::string longName, ValueRule flag) {
    return OptionMaker(std::move(shortName), std::move(longName), "", std::move(flag));
}

OptionMaker Option(std::string shortName, std::string longName, std::string valueName,
                   ValueRule value) {
    return OptionMaker(std::move(shortName), std::move(longName), std::move(valueName),
                       std::move(value));
}

// `completion` is used only when the rule is not a word rule; for a word rule the words themselves
// are offered and the parameter is ignored.
ArgumentRow Argument(std::string name, ValueRule value, usage::Completion completion = {}) {
    ArgumentRow row;
    row.spec.name = std::move(name);
    // Reads value.words, so it has to stay above the move of `value`.
    row.spec.completion = value.kind == ValueKind::kWord ? Words(value.words) : completion;
    row.value = std::move(value);
    return row;
}

// Any number of them, as the last argument.
ArgumentRow Repeating(ArgumentRow row) {
    row.spec.repeats = true;
    return row;
}

class CommandMaker {
  public:
    // Works like OptionMaker. What is not called keeps the default of CommandRow: no arguments, no
    // refused options and no need for a port.
    CommandMaker(Command command, std::string name) {
        m_row.command = command;
        m_row.name = std::move(name);
    }
    CommandMaker& Takes(std::vector<ArgumentRow> arguments) {
        // Sets the whole list at once, so a second call would replace the first. The order of the
        // list is the order of the arguments on the command line.
        m_row.arguments = std::move(arguments);
        return *this;
    }
    CommandMaker& Help(std::string text) {
        m_row.help = std::move(text);
        return *this;
    }
    CommandMaker& Refuses(std::vector<std::string> longNames, std::string refusal) {
        // The names and the message are set together because one message serves all of the refused
        // options: list and scan give the same text for --port and for --sim.
        m_row.refuses = std::move(longNames);
        m_row.refusal = std::move(refusal);
        return *this;
    }
    CommandMaker& NeedsPort() {
        // TakePortFromVariable reads this mark. A command without it, such as list or demo, goes
        // on when no port is given.
        m_row.needsPort = true;
        return *this;
    }
    operator CommandRow() const { return m_row; }

  private:
    CommandRow m_row;
};

CommandMaker CommandNamed(Command command, std::string name) {
    return CommandMaker(command, std::move(name));
}

// The option's name is repeated in the message, so it must match the long name of the row:
// "--wait" gives "--wait must be 0 to 32767 seconds".
ValueRule Seconds(const std::string& option, std::function<void(long, Options*)> set) {
    return Number(0, kShortMax, option + " must be 0 to 32767 seconds", std::move(set));
}

// The DEVICEs of list and scan, any number of them.
ArgumentRow DeviceArguments() {
    // The store appends where the others overwrite, because it runs once for each DEVICE. With
    // none given, nothing is added to the list.
    return Repeating(Argument(
        "DEVICE", Text([](const std::string& device, Options* o) { o->devices.push_back(device); }),
        Devices()));
}

// The page of read, write and watch: only its form is checked here, the control judges it.
ArgumentRow Page() {
    // The bounds are those of a short and not of a tag: -1 and 40 pass, although tag type 0 ends
    // at page 31, while 32768 is a usage error because it would not fit the cast.
    return Argument("PAGE",
                    Number(kShortMin, kShortMax, "page must be a number",
                           [](long page, Options* o) { o->page = static_cast<short>(page); }));
}

}  // namespace

// Built on the first call and constant from then on, so references and pointers into it stay valid
// for the rest of the program. A new option needs a store that writes its own field of Options,
// and a short field needs limits within kShortMin and kShortMax.
const std::vector<OptionRow>& OptionTable() {
    static const std::vector<OptionRow> table = {
        Option("-p", "--port", "PORT", Port())
            .Help("a port number n or COMn (on Linux /dev/ttyS{n-1}), or on Linux a device path; "
                  "on Windows a device path is a usage error. Without it the port comes from "
                  "ORVA_RFID_PORT, which takes the same values; without either, a command that "
                  "talks to a reader is a usage error ('orva-rfid list' shows the serial "
                  "devices)")
            .Offers(Devices()),
        Option("", "--sim", Flag([](Options* o) { o->portKind = PortKind::kSimulator; }))
            .Help("use a built-in simulated reader instead of a port (Linux only). Each call "
                  "starts a new simulated reader with a fresh tag, so a write is not seen by a "
                  "later --sim read; 'orva-rfid-sim --link PATH' keeps one reader for as many "
                  "calls with --port PATH as it runs")
            .Excludes("--port"),
        Option("-t", "--tag-type", "0|1",
               Number(0, 1, "tag type must be 0 or 1",
                      [](long type, Options* o) { o->tagType = static_cast<short>(type); }))
            .Help("tag type: 0 has pages 0 to 31, 1 has pages 0 to 15 (default 0)")
            .Offers(Words({"0", "1"})),
        Option("-n", "--read-count", "N",
               Number(1, kShortMax, "read count must be 1 to 32767",
                      [](long count, Options* o) { o->readCount = static_cast<short>(count); }))
            .Help("equal reply lines a read takes, 1 to 32767 (default 5)"),
        Option("", "--lang", "en|de",
               Word({"en", "de"}, "language must be en or de",
                    [](const std::string& language, Options* o) {
                        // The rule admits just "en" and "de", so whatever is not "de" here is
                        // "en". A third language needs a change here as well as in the word list,
                        // or it would be stored as English.
                        o->language = language == "de" ? Language::kGerman : Language::kEnglish;
                    }))
            .Help("language of the reader's error messages (default en)"),
        Option("", "--trace", "FILE", TraceFile())
            .Help("append a trace of every call of the control and every byte on the line to "
                  "FILE ('-': standard error); FILE;max=SIZE bounds it (default 10MB, then "
                  "FILE.1); ORVA_RFID_TRACE=FILE does the same")
            .Offers({usage::Offer::kFiles, {}}),
        Option("", "--json", Flag([](Options* o) { o->json = true; }))
            .Help("one JSON object per result line, errors included"),
        Option("-h", "--help", Flag([](Options* o) { o->help = true; }))
            .Help("show this text")
            .ReplacesCommand(),
        Option("-V", "--version", Flag([](Options* o) { o->showVersion = true; }))
            .Help("show the tool's version")
            .ReplacesCommand(),
        // The commands' own options: their commands' descriptions tell of them.
        Option(
            "", "--wait", "SECONDS",
            Seconds("--wait", [](long s, Options* o) { o->waitSeconds = static_cast<short>(s); }))
            .Of("read"),
        Option(
            "", "--every", "SECONDS",
            Seconds("--every", [](long s, Options* o) { o->everySeconds = static_cast<short>(s); }))
            .Of("watch"),
        Option("", "--count", "N",
               Number(1, 1000000000L, "--count must be a whole number of at least 1",
                      [](long count, Options* o) { o->count = count; }))
            .Of("watch"),
        Option("", "--reconnect", Flag([](Options* o) { o->reconnect = true; })).Of("watch"),
    };
    return table;
}

// Also built once and never changed, which lets RowOf hand out pointers to its rows. The setters
// may come in any order, as .Help and .NeedsPort do below.
const std::vector<CommandRow>& CommandTable() {
    static const std::vector<CommandRow> table = {
        CommandNamed(Command::kVersion, "version")
            .Help("manufacturer, product, version and serial, one \"name: value\" line each")
            .NeedsPort(),
        CommandNamed(Command::kRead, "read")
            .NeedsPort()
            .Takes({Page()})
            .Help("read a page once, or wait up to SECONDS for a tag (0: no limit); prints the 16 "
                  "data digits"),
        CommandNamed(Command::kWrite, "write")
            .NeedsPort()
            .Takes({Page(), Argument("DATA", Text([](const std::string& data, Options* o) {
                                         // The control judges the data's format.
                                         o->data = data;
                                     }))})
            .Help("write 16 hexadecimal digits to a page and verify them"),
        CommandNamed(Command::kLogin, "login")
            .NeedsPort()
            .Takes({Argument("0|1",
                             Number(kShortMin, kShortMax, "password number must be a number",
                                    [](long number, Options* o) {
                                        // The form check lets any short through, for instance 7.
                                        // The words 0 and 1 after the rule are only what the
                                        // completion offers; they have to be given separately
                                        // because a numeric rule offers none of its own.
                                        o->passwordNumber = static_cast<short>(number);
                                    }),
                             Words({"0", "1"}))})
            .Help("log in with password 0 or 1; the password is read from standard input (first "
                  "line), or from a prompt without echo on a terminal, never from the command "
                  "line"),
        CommandNamed(Command::kWatch, "watch")
            .NeedsPort()
            .Takes({Page()})
            .Help("continuous reading: one line per delivery (local time, page, data); only "
                  "changed data, or with --every the data at most every SECONDS; line noise "
                  "(results 3, 6 and 9, and 5 when it comes twice in a row: once it is a tag "
                  "coming or going) is reported on standard error, one line with the time (with "
                  "--json a JSON line), and "
                  "watching goes on; ends after N deliveries, on Ctrl-C, or when the reader is "
                  "lost; with --reconnect a lost reader is reported, InitReader is tried again "
                  "once a second, and watching goes on when the reader is back"),
        CommandNamed(Command::kReset, "reset").Help("reset the reader").NeedsPort(),
        CommandNamed(Command::kList, "list")
            .Takes({DeviceArguments()})
            .Help("show the serial devices without opening them, one line each: the device, its "
                  "/dev/serial/by-id name, USB vendor:product and serial number, driver, owner "
                  "and group, and whether this user may open it (and if not, what would help); "
                  "on Linux the devices /dev/ttyS* with a UART behind them, /dev/ttyUSB*, "
                  "/dev/ttyACM* and the device of ORVA_RFID_PORT, or the DEVICEs given (a "
                  "pseudo-terminal or a link to one included); on Windows the COM ports that the "
                  "system lists")
            .Refuses({"--port", "--sim"}, "list takes devices as arguments, not --port or --sim"),
        CommandNamed(Command::kScan, "scan")
            .Takes({DeviceArguments()})
            .Help("ask the devices that list shows (Windows: COM1 to COM64), or the DEVICEs "
                  "given, for their version: a line for each device where a reader answers, "
                  "and on standard error why each other one gave no answer (busy, permission, "
                  "missing, not a serial port, not a reader, no reply)")
            .Refuses({"--port", "--sim"}, "scan takes devices as arguments, not --port or --sim"),
        CommandNamed(Command::kDemo, "demo")
            .Help("a short guided tour (version, write, read back, login, watch) against the "
                  "simulated reader unless --port is given (on Windows --port is needed)")
            .Refuses({"--json"}, "demo has no JSON form"),
    };
    return table;
}

// Gathers from both tables the parts that describe the command line: names, arguments, help and
// completions. For commands, the refusals and the need for a port are left out. The lambda runs
// once, on the first call, so the result can be a constant.
const usage::CommandLine& ToolCommandLine() {
    static const usage::CommandLine line = [] {
        usage::CommandLine made;
        made.tool = "orva-rfid";
        made.options = usage::OptionSpecs(OptionTable());
        for (const CommandRow& row : CommandTable()) {
            // The braces in the middle are the empty argument list, which the loop below fills
            // from each argument's spec.
            usage::CommandSpec command{row.name, {}, row.help};
            for (const ArgumentRow& argument : row.arguments) {
                command.arguments.push_back(argument.spec);
            }
            made.commands.push_back(command);
        }
        // The serial devices that the completion offers for --port and scan: USB adapters and
        // readers, and their stable names. The many /dev/ttyS* of a PC are left to be typed.
        made.devicePatterns = {"/dev/ttyUSB*", "/dev/ttyACM*", "/dev/serial/by-id/*"};
        return made;
    }();
    return line;
}

// The pointer leads into the static table: it stays valid, and the caller does not own it.
const CommandRow* RowOf(Command command) {
    for (const CommandRow& row : CommandTable()) {
        if (row.command == command) return &row;
    }
    // Callers have to expect this: Command::kNone has no row.
    return nullptr;
}

// Fills in the port after the command line has been read, since it depends on the command and on
// whether a port was chosen there. Returns false only with a message in *error.
bool TakePortFromVariable(const char* variable, Options* options, std::string* error) {
    const CommandRow* row = RowOf(options->command);
    // In these cases the variable is not even looked at, so a bad value in it does no harm: there
    // is no command, the command needs no port, or --port or --sim has already set portKind.
    if (row == nullptr || !row->needsPort || options->portKind != PortKind::kDefault) return true;
    // A variable that is set but empty counts as not set, so the user reads how to give a port
    // instead of SetPort's message about an empty one.
    if (variable == nullptr || *variable == '\0') {
        *error = "no port given for " + row->name + ": use --port PORT or set " + kPortVariable +
                 " ('orva-rfid list' shows the serial devices)";
        return false;
    }
    Value value;
    value.text = variable;
    // SetPort takes the same forms as --port and writes the options itself. Its message gets the
    // variable's name in front, because the user typed no --port that it could refer to.
    const std::string problem = SetPort(value, options);
    if (!problem.empty()) {
        *error = std::string(kPortVariable) + ": " + problem;
        return false;
    }
    return true;
}

// *value is written only on success, so a caller's default survives a failure.
bool ParseInteger(const std::string& text, long min, long max, long* value) {
    if (text.empty()) return false;
    const char* p = text.c_str();
    const char* digits = (*p == '-' || *p == '+') ? p + 1 : p;
    // A sign alone is no number.
    if (*digits == '\0') return false;
    // strtol by itself would skip leading white space, so " 5" would pass. Checking each character
    // first keeps the promise that nothing stands around the number.
    for (const char* q = digits; *q != '\0'; ++q) {
        if (*q < '0' || *q > '9') return false;
    }
    // strtol sets errno on overflow but never clears it, so an old error would otherwise make a
    // good number fail.
    errno = 0;
    char* end = nullptr;
    const long parsed = std::strtol(p, &end, 10);
    // For a number beyond the range of long, strtol returns the nearest limit, which could lie
    // within `min` and `max`; errno is what tells that case apart.
    if (errno != 0 || *end != '\0' || parsed < min || parsed > max) return false;
    *value = parsed;
    return true;
}

// Gives the number for "3" and "COM3", and nothing for a path, "0" or 32768.
std::optional<short> PortNumberOf(const std::string& text) {
    const std::string number = WithoutComPrefix(text);
    long parsed = 0;
    // Stricter than SetPort about signs: "+3" is port 3 there but no port number here. Empty text
    // passes the first test and is refused by ParseInteger.
    if (number.find_first_not_of("0123456789") != std::string::npos ||
        !ParseInteger(number, 1, kShortMax, &parsed)) {
        return std::nullopt;
    }
    return static_cast<short>(parsed);
}

}  // namespace orva::cli
