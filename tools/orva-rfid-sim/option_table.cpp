// SPDX-License-Identifier: MIT
#include "tools/orva-rfid-sim/option_table.h"

#include <utility>

#include "simulator/fault.h"

namespace orva::sim {

namespace {

using Store = std::function<void(const Value& value, Settings* settings)>;

// One row, one expression: the option's names, value and help; then the form of its value.
class OptionMaker {
  public:
    // Leaves the row's kind at kNone until one of the form methods below replaces it, so a row
    // that is only named and given help takes no value and has an empty `store`.
    OptionMaker(std::string shortName, std::string longName, std::string valueName,
                std::string help) {
        m_row.spec.shortName = std::move(shortName);
        m_row.spec.longName = std::move(longName);
        m_row.spec.valueName = std::move(valueName);
        m_row.spec.help = std::move(help);
    }
    // The error text stays empty here and in Text because HasForm accepts whatever it gets for
    // kNone and kText. A value attached to a flag, as in --paced=1, is turned down by the parser
    // before that check.
    OptionMaker& Flag(Store store) { return Kind(ValueKind::kNone, "", std::move(store)); }
    OptionMaker& Text(Store store) { return Kind(ValueKind::kText, "", std::move(store)); }
    OptionMaker& Path(std::string invalid, Store store) {
        // Only what the completion offers is set here. The parser does not look for the path; it
        // refuses just the empty text, as in "--link=".
        m_row.spec.value.offer = usage::Offer::kFiles;
        return Kind(ValueKind::kPath, std::move(invalid), std::move(store));
    }
    OptionMaker& Word(std::vector<std::string> words, std::string invalid, Store store) {
        // Two copies are kept: `m_row.words` is what the parser compares with, `spec.value` is
        // what the completion offers. The copy has to come first, since the next line moves from
        // `words`.
        m_row.words = words;
        m_row.spec.value = {usage::Offer::kWords, std::move(words)};
        return Kind(ValueKind::kWord, std::move(invalid), std::move(store));
    }
    // Both bounds belong to the range: with 1 and 10000, the values 1 and 10000 pass while 0 and
    // 10001 give `invalid`.
    OptionMaker& Number(long min, long max, std::string invalid, Store store) {
        m_row.min = min;
        m_row.max = max;
        return Kind(ValueKind::kNumber, std::move(invalid), std::move(store));
    }
    OptionMaker& HexData(std::string invalid, Store store) {
        return Kind(ValueKind::kHexData, std::move(invalid), std::move(store));
    }
    // The usage error goes on with the value.
    OptionMaker& ShowsValue() {
        // For --fault xyz the message becomes "unknown fault: xyz".
        m_row.showsValue = true;
        return *this;
    }
    // The parser tests this mark and that of ShowsVersion before it looks at a value or calls
    // `store`, so such a row needs neither a form nor a store.
    OptionMaker& ShowsHelp() {
        m_row.showsHelp = true;
        return *this;
    }
    OptionMaker& ShowsVersion() {
        m_row.showsVersion = true;
        return *this;
    }
    // Lets a whole chain of calls stand as an element of the table. The row is copied out while
    // the temporary maker still lives, which is until the end of the full expression.
    operator OptionRow() const { return m_row; }

  private:
    // Every form method ends here. A second form in one chain would replace kind, message and
    // store, but leave words or bounds set by the first.
    OptionMaker& Kind(ValueKind kind, std::string invalid, Store store) {
        m_row.kind = kind;
        m_row.invalid = std::move(invalid);
        m_row.store = std::move(store);
        return *this;
    }

    OptionRow m_row;
};

OptionMaker Option(std::string longName, std::string valueName, std::string help) {
    return OptionMaker("", std::move(longName), std::move(valueName), std::move(help));
}

// Gives --fault both its help text and its accepted words, so a fault added to AllFaults shows up
// in both.
std::vector<std::string> FaultNames() {
    std::vector<std::string> names;
    for (Fault fault : AllFaults()) names.push_back(FaultName(fault));
    return names;
}

}  // namespace

// Built at the first call and constant afterwards, so pointers to its rows, such as the parser's
// FindOption returns, stay valid. The stores only fill Settings: of a repeated option the last
// value counts, and --tag-type 0 --tag-type 1 leaves 1.
const std::vector<OptionRow>& OptionTable() {
    static const std::vector<OptionRow> table = {
        Option("--link", "PATH", "keep a symbolic link PATH to the device while running")
            .Path("--link needs a path",
                  [](const Value& path, Settings* s) { s->options.linkPath = path.text; }),
        Option("--log", "FILE",
               "append every command received and every reply sent to FILE (passwords masked)")
            .Path("--log needs a file",
                  [](const Value& file, Settings* s) { s->options.logPath = file.text; }),
        Option("--tag-type", "0|1", "type of the tag in the field (default 0)")
            .Word({"0", "1"}, "--tag-type must be 0 or 1",
                  [](const Value& type, Settings* s) { s->tagType = type.text == "1" ? 1 : 0; }),
        Option("--no-tag", "", "start with no tag in the field")
            .Flag([](const Value&, Settings* s) { s->options.tagPresent = false; }),
        Option("--paced", "", "pace replies at 9600 baud").Flag([](const Value&, Settings* s) {
            s->options.paced = true;
        }),
        Option("--fault", "NAME", "misbehave: " + usage::Join(FaultNames(), " "))
            .Word(FaultNames(), "unknown fault",
                  [](const Value& name, Settings* s) { ParseFault(name.text, &s->options.fault); })
            .ShowsValue(),
        Option("--version-line", "TEXT", "reply to the version command (default VVL0101001234)")
            .Text([](const Value& line, Settings* s) { s->options.version = line.text; }),
        Option("--password0", "HEX", "login password 0 of the tag, 16 hexadecimal digits")
            .HexData("--password0 must be 16 hexadecimal digits",
                     [](const Value& hex, Settings* s) { s->passwords[0] = hex.text; }),
        Option("--password1", "HEX", "login password 1 of the tag, 16 hexadecimal digits")
            .HexData("--password1 must be 16 hexadecimal digits",
                     [](const Value& hex, Settings* s) { s->passwords[1] = hex.text; }),
        Option("--line-interval", "MS", "time between stream lines (default 15)")
            .Number(1, 10000, "--line-interval must be 1 to 10000 milliseconds",
                    [](const Value& ms, Settings* s) {
                        // The range check has run before any store is called, so the number is
                        // within 1 to 10000 and the cast to int loses nothing.
                        s->options.lineIntervalMs = static_cast<int>(ms.number);
                    }),
        OptionMaker("-h", "--help", "", "show this text").ShowsHelp(),
        OptionMaker("-V", "--version", "", "show the simulator's version").ShowsVersion(),
    };
    return table;
}

// The specs are taken from the table once, at the first call; the reference stays good from then
// on.
const usage::CommandLine& SimulatorCommandLine() {
    // Options only: the simulator has no commands.
    static const usage::CommandLine line{
        "orva-rfid-sim", usage::OptionSpecs(OptionTable()), {}, {}};
    return line;
}

}  // namespace orva::sim
