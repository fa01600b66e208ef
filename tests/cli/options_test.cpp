// SPDX-License-Identifier: MIT
// The command line: what each well-formed line sets, and which lines are usage errors.

#include "tools/orva-rfid/options.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace orva::cli {
namespace {

// Checks the command-line parser with tables of argument lists, without starting the tool. The
// rows go through ParseCommandLine, and the tests look at the options of a taken line or at the
// error of a refused one. The port variable is a second step: TakePortFromVariable works on the
// options a successful parse left behind. The last test also runs the error texts through
// SafeForATerminal, because they quote arguments that may hold control bytes.
struct Accepted {
    std::vector<std::string> args;
    std::function<void(const Options&)> check;
};

TEST(OptionParserTest, AcceptsEachFormOfOptionAndCommand) {
    const std::vector<Accepted> cases = {
        {{"version"},
         [](const Options& o) {
             // A bare command pins the defaults: no port chosen, tag type 0, read count 5,
             // English, no JSON.
             EXPECT_EQ(o.command, Command::kVersion);
             EXPECT_EQ(o.portKind, PortKind::kDefault);
             EXPECT_EQ(o.tagType, 0);
             EXPECT_EQ(o.readCount, 5);
             EXPECT_EQ(o.language, Language::kEnglish);
             EXPECT_FALSE(o.json);
         }},
        {{"-p", "3", "reset"},
         [](const Options& o) {
             EXPECT_EQ(o.portKind, PortKind::kNumber);
             // Plain digits, or COM and digits as in the next case, become a port number; the
             // values with a slash below become a device path.
             EXPECT_EQ(o.portNumber, 3);
         }},
        {{"--port=COM12", "reset"}, [](const Options& o) { EXPECT_EQ(o.portNumber, 12); }},
        {{"-p/dev/ttyUSB0", "reset"},
         [](const Options& o) {
             EXPECT_EQ(o.portKind, PortKind::kPath);
             EXPECT_EQ(o.devicePath, "/dev/ttyUSB0");
         }},
        // A path that begins with digits is still a path.
        {{"--port", "./3x", "reset"}, [](const Options& o) { EXPECT_EQ(o.devicePath, "./3x"); }},
        {{"--sim", "reset"}, [](const Options& o) { EXPECT_EQ(o.portKind, PortKind::kSimulator); }},
        {{"-t", "1", "-n", "2", "--lang", "de", "--json", "reset"},
         [](const Options& o) {
             EXPECT_EQ(o.tagType, 1);
             EXPECT_EQ(o.readCount, 2);
             EXPECT_EQ(o.language, Language::kGerman);
             EXPECT_TRUE(o.json);
         }},
        // Options after the command, and page numbers that only the control can judge.
        {{"read", "40", "--json", "--wait", "0"},
         [](const Options& o) {
             EXPECT_EQ(o.page, 40);
             EXPECT_TRUE(o.json);
             // waitSeconds is an optional, so --wait 0 stays distinct from a line without --wait,
             // for which a case below expects it unset.
             EXPECT_EQ(o.waitSeconds, 0);
         }},
        {{"read", "-1"}, [](const Options& o) { EXPECT_EQ(o.page, -1); }},
        {{"read", "5"}, [](const Options& o) { EXPECT_FALSE(o.waitSeconds.has_value()); }},
        // Data go to the control as given; it judges their format.
        {{"write", "3", "XYZ"},
         [](const Options& o) {
             EXPECT_EQ(o.page, 3);
             EXPECT_EQ(o.data, "XYZ");
         }},
        {{"write", "--", "3", "-abc"}, [](const Options& o) { EXPECT_EQ(o.data, "-abc"); }},
        {{"login", "7"}, [](const Options& o) { EXPECT_EQ(o.passwordNumber, 7); }},
        {{"watch", "3", "--every=2", "--count", "4"},
         [](const Options& o) {
             EXPECT_EQ(o.command, Command::kWatch);
             EXPECT_EQ(o.everySeconds, 2);
             EXPECT_EQ(o.count, 4);
         }},
        {{"watch", "3"},
         [](const Options& o) {
             EXPECT_FALSE(o.everySeconds.has_value());
             EXPECT_FALSE(o.count.has_value());
         }},
        {{"scan", "/dev/a", "/dev/b"},
         [](const Options& o) {
             EXPECT_EQ(o.devices, (std::vector<std::string>{"/dev/a", "/dev/b"}));
         }},
        {{"--help"}, [](const Options& o) { EXPECT_TRUE(o.help); }},
        {{"-V"}, [](const Options& o) { EXPECT_TRUE(o.showVersion); }},
    };
    for (const Accepted& c : cases) {
        std::string line;
        for (const std::string& arg : c.args) line += arg + " ";
        SCOPED_TRACE(line);
        const ParseResult result = ParseCommandLine(c.args);
        // ASSERT ends the test on a refused line, so check only sees the options of a successful
        // parse.
        ASSERT_TRUE(result.Ok()) << result.error;
        c.check(result.options);
    }
}

TEST(OptionParserTest, RejectsMalformedLinesWithAReason) {
    // Each row pairs a line with a fragment its error must contain, so the wording around it may
    // change. The port numbers 0, -2 and 40000 lie outside 1 to 32767; -2 must be read as the
    // value of -p, not as an option, or the reason would differ. Page 99999 is refused, while 40
    // and -1 pass the parser in the test above.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{}, "no command"},
        {{"frobnicate"}, "unknown command"},
        {{"--frob", "version"}, "unknown option"},
        {{"version", "extra"}, "too many"},
        {{"read"}, "missing"},
        {{"write", "3"}, "missing"},
        {{"read", "five"}, "page"},
        {{"read", "5x"}, "page"},
        {{"read", "99999"}, "page"},
        {{"login", "zero"}, "password number"},
        {{"-p"}, "needs a value"},
        {{"-p", "0", "version"}, "port number"},
        {{"-p", "-2", "version"}, "port number"},
        {{"-p", "40000", "version"}, "port number"},
        {{"--port=", "version"}, "empty"},
        {{"--sim", "-p", "1", "version"}, "exclude"},
        {{"-p", "/dev/x", "--sim", "version"}, "exclude"},
        {{"-t", "2", "version"}, "tag type"},
        {{"-n", "0", "version"}, "read count"},
        {{"--lang", "fr", "version"}, "language"},
        {{"--json=yes", "version"}, "takes no value"},
        {{"read", "5", "--wait", "-1"}, "--wait"},
        {{"read", "5", "--wait", "soon"}, "--wait"},
        {{"watch", "3", "--count", "0"}, "--count"},
        {{"write", "3", "0123456789ABCDEF", "--wait", "1"}, "belongs to read"},
        {{"read", "3", "--every", "1"}, "belongs to watch"},
        {{"--sim", "scan"}, "scan"},
        {{"--json", "demo"}, "JSON"},
    };
    for (const auto& [args, reason] : cases) {
        std::string line;
        for (const std::string& arg : args) line += arg + " ";
        SCOPED_TRACE(line);
        const ParseResult result = ParseCommandLine(args);
        EXPECT_FALSE(result.Ok());
        EXPECT_NE(result.error.find(reason), std::string::npos) << result.error;
    }
}

// After a mistake the parser still sees --json, wherever it stands, and the command the line
// names, so that the usage error can be shown as JSON for that command.
TEST(OptionParserTest, AUsageErrorKeepsTheJsonFlagAndTheCommandOfTheLine) {
    // The mistake stands before --json in the first two rows and after it in the others, so the
    // parser has to read on past its first error. The last row names no known command, hence
    // kNone.
    const std::vector<std::pair<std::vector<std::string>, Command>> cases = {
        {{"--bogus", "--json", "read", "5"}, Command::kRead},
        {{"read", "five", "--json"}, Command::kRead},
        {{"--json", "-t", "9", "scan"}, Command::kScan},
        {{"--json", "frobnicate"}, Command::kNone},
    };
    for (const auto& [args, command] : cases) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        const ParseResult result = ParseCommandLine(args);
        EXPECT_FALSE(result.Ok());
        EXPECT_TRUE(result.options.json);
        EXPECT_EQ(result.options.command, command);
    }
    // The first mistake is the one told.
    EXPECT_EQ(ParseCommandLine({"--bogus", "--frob", "read"}).error, "unknown option '--bogus'");
}

TEST(OptionParserTest, ACommandThatTalksToAReaderTakesItsPortFromTheVariable) {
    struct Case {
        std::vector<std::string> args;
        // The value handed to TakePortFromVariable; nullptr stands for a variable that is not set.
        const char* variable;
        std::string error;  // a part of the usage error; empty when the line is taken
        PortKind kind;
        std::string path;
    };
    const std::vector<Case> cases = {
        {{"read", "5"}, "/dev/ttyUSB3", "", PortKind::kPath, "/dev/ttyUSB3"},
        {{"reset"}, "COM4", "", PortKind::kNumber, ""},
        {{"read", "5"}, nullptr, "no port given for read", PortKind::kDefault, ""},
        {{"watch", "3"}, "", "use --port PORT or set ORVA_RFID_PORT", PortKind::kDefault, ""},
        {{"version"},
         "0",
         "ORVA_RFID_PORT: port number must be 1 to 32767",
         PortKind::kDefault,
         ""},
        // --port and --sim come first; list, scan and demo need no port.
        {{"-p", "/dev/ttyACM0", "read", "5"}, "/dev/ttyUSB3", "", PortKind::kPath, "/dev/ttyACM0"},
        {{"--sim", "read", "5"}, nullptr, "", PortKind::kSimulator, ""},
        {{"list"}, nullptr, "", PortKind::kDefault, ""},
        {{"scan"}, nullptr, "", PortKind::kDefault, ""},
        {{"demo"}, "/dev/ttyUSB3", "", PortKind::kDefault, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + (c.variable != nullptr ? std::string(" ") + c.variable : ""));
        ParseResult parsed = ParseCommandLine(c.args);
        // A missing port is no parse error: read 5 passes here without one, and the refusal comes
        // from TakePortFromVariable.
        ASSERT_TRUE(parsed.Ok()) << parsed.error;
        std::string error;
        EXPECT_EQ(TakePortFromVariable(c.variable, &parsed.options, &error), c.error.empty());
        // A search for an empty c.error succeeds at once, so for a taken line the return value
        // above is what counts.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // A refused line must keep kDefault and an empty path. COM4 changes the kind but still
        // leaves the path empty.
        EXPECT_EQ(parsed.options.portKind, c.kind);
        EXPECT_EQ(parsed.options.devicePath, c.path);
    }
}

// True when `text` holds no byte that a terminal obeys (C0 controls, DEL, C1 controls) and is
// valid UTF-8.
bool SafeForATerminal(const std::string& text) {
    // Steps by whole characters, using the length the lead byte announces, so a continuation byte
    // inside a character is not taken for a lead byte.
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) return false;
        if (c < 0x80) {
            ++i;
            continue;
        }
        // 0x80 to 0xC1 cannot begin a character: they are continuation bytes or leads of overlong
        // forms, so length 0 refuses them.
        const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
        // A character cut off by the end of the text fails here, which also keeps text[i + k] in
        // range below.
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        // The C1 controls U+0080 to U+009F are encoded as 0xC2 followed by 0x80 to 0x9F; from 0xA0
        // on the second byte is past them.
        if (c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) return false;
        i += length;
    }
    return true;
}

TEST(OptionParserTest, UsageErrorsShowArgumentsEscapedAndCut) {
    const std::string ellipsis = "\xE2\x80\xA6";
    struct Case {
        std::vector<std::string> args;
        std::string shown;  // the argument as the error quotes it
    };
    // U+009B, two bytes in UTF-8, and a lone byte 0x9b are both shown as \x9b. The cut counts
    // characters of the argument, not of its escaped form. In the last row --bogus= takes 8 of the
    // 64, so 56 of the 63 u remain and the ellipsis replaces the rest.
    const std::vector<Case> cases = {
        {{"read", "5\x1b[2J"}, "'5\\x1b[2J'"},
        {{"frob\x1b]0;owned\x07"}, "'frob\\x1b]0;owned\\x07'"},
        {{"--lang", "e\rn", "version"}, "'e\\x0dn'"},
        // The single-character CSI U+009B, and bytes that are not UTF-8.
        {{"-t",
          "\xC2\x9B"
          "31m",
          "version"},
         "'\\x9b31m'"},
        {{"read", "\xFF\xC3("}, "'\\xff\\xc3('"},
        {{"-n", "\x9b", "version"}, "'\\x9b'"},
        // Valid UTF-8 stays as it is.
        {{"login", "Größe"}, "'Größe'"},
        // 64 characters shown, then the ellipsis.
        {{"--count", std::string(1000, '7') + "x"}, "'" + std::string(64, '7') + ellipsis + "'"},
        {{"watch", std::string(100, '\x1b')},
         "'" +
             [] {
                 std::string escaped;
                 // 64 control characters become 256 shown ones, since the limit applies before
                 // escaping.
                 for (int i = 0; i < 64; ++i) escaped += "\\x1b";
                 return escaped;
             }() +
             ellipsis + "'"},
        {{"--bogus=" + std::string(63, 'u') + "ü"},
         "'--bogus=" + std::string(56, 'u') + ellipsis + "'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        const ParseResult result = ParseCommandLine(c.args);
        ASSERT_FALSE(result.Ok());
        EXPECT_NE(result.error.find(c.shown), std::string::npos) << result.error;
        EXPECT_TRUE(SafeForATerminal(result.error)) << result.error;
        // 64 characters of at most four bytes each, as \x1b or as a long UTF-8 character, make
        // 256. The other 80 bytes are room for the quotes, the ellipsis and the message itself, so
        // even the argument of 1001 characters must stay below 336.
        EXPECT_LT(result.error.size(), 64u * 4 + 80u) << result.error;
    }
}

}  // namespace
}  // namespace orva::cli
