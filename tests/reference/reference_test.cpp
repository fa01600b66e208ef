// SPDX-License-Identifier: MIT
// The reference's pages say what the control's tables say: every method of the table of
// dispatch methods has a page whose four declarations are the table's row, with an example in
// each host language; the examples call only methods of the table; the index lists each method
// with its DISPID; the page of codes holds every code with its name and both messages as the
// control gives them.
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "control/dispatch_methods.h"
#include "framework/common/host_string.h"
#include "protocol/result_codes.h"
#include "tests/support/markdown_blocks.h"

namespace {

// Compares the Markdown pages in ORVA_REFERENCE_DIR with the tables compiled into the control. The
// dispatch table is expanded into Method values; each renders its declaration in four notations
// and drives the MethodPage tests, and their names also give the list of pages that the example
// and link checks walk. Pages are read from disk for each check, and one that cannot be read comes
// back as empty text, which the tests have to catch. The page of codes is parsed into rows and
// compared with the control's own names and messages.
enum class Kind { kVoid, kShort, kBool, kStrIn, kStrOut };

struct Param {
    Kind kind;
    std::string name;
};

// ORVA_DOC_METHOD fills these fields by position, so their order must match the macro's.
struct Method {
    std::string name;
    int dispid;
    Kind result;
    std::vector<Param> params;
};

// A failing case names its method.
void PrintTo(const Method& method, std::ostream* out) { *out << method.name; }

// The table's type words are pasted onto this prefix. A new word needs a macro here, a Kind, and
// an entry in each map of type names below.
#define ORVA_DOC_KIND_VOID Kind::kVoid
#define ORVA_DOC_KIND_SHORT Kind::kShort
#define ORVA_DOC_KIND_BOOL Kind::kBool
#define ORVA_DOC_KIND_STR_IN Kind::kStrIn
#define ORVA_DOC_KIND_STR_OUT Kind::kStrOut
#define ORVA_DOC_PARAM(type, name) \
    Param { ORVA_DOC_KIND_##type, #name }
// Turns the table's parenthesised parameters into a braced list; empty parentheses give an empty
// vector.
#define ORVA_DOC_LIST(...) \
    { __VA_ARGS__ }
// For example, (X, 3, SHORT, (ORVA_DOC_PARAM(SHORT, a))) becomes Method{"X", 3, Kind::kShort,
// std::vector<Param>{Param{Kind::kShort, "a"}}}, and the trailing comma separates it from the next
// row.
#define ORVA_DOC_METHOD(name, dispid, result, params) \
    Method{#name, dispid, ORVA_DOC_KIND_##result, std::vector<Param> ORVA_DOC_LIST params},

const std::vector<Method>& Methods() {
    // Built on the first call, so it is ready whenever the test parameters are gathered. The table
    // takes two method macros; passing the same one twice puts both groups of rows into one list.
    static const std::vector<Method> methods = {
        ORVA_DISPATCH_METHODS(ORVA_DOC_METHOD, ORVA_DOC_METHOD, ORVA_DOC_PARAM)};
    return methods;
}

std::string ReadPage(const std::string& name) {
    std::ifstream in(std::string(ORVA_REFERENCE_DIR) + "/" + name, std::ios::binary);
    std::ostringstream text;
    // For a file that did not open this inserts nothing, so the result is empty rather than an
    // error.
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Pages() {
    // Pages that belong to no method are listed by hand; one left out here is not walked by the
    // example and link checks.
    std::vector<std::string> pages = {"index.md", "codes.md", "continuous-reading.md",
                                      "threading-and-hosts.md"};
    for (const Method& method : Methods()) pages.push_back(method.name + ".md");
    return pages;
}

using orva::testing::FencedBlock;

std::vector<FencedBlock> Blocks(const std::string& page) {
    std::istringstream in(page);
    return orva::testing::FencedBlocks(in);
}

// Returns every block of the language in page order, so comparing with a one-element list catches
// a missing block and a second one alike.
std::vector<std::string> BlocksOf(const std::vector<FencedBlock>& blocks,
                                  const std::string& language) {
    std::vector<std::string> texts;
    for (const FencedBlock& block : blocks) {
        if (block.language == language) texts.push_back(block.Text());
    }
    return texts;
}

std::string Joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
    return text;
}

// ---- the four forms of a declaration, from the table ----

using TypeNames = std::map<Kind, std::string>;

// The COM types of the type library, which the C++ class of the examples declares too.
const TypeNames kComTypes = {{Kind::kVoid, "void"},
                             {Kind::kShort, "short"},
                             {Kind::kBool, "VARIANT_BOOL"},
                             {Kind::kStrIn, "BSTR"},
                             {Kind::kStrOut, "BSTR*"}};

// "RESULT NAME(TYPE PARAM, ...);" with the language's names of the types.
std::string CStyle(const Method& m, const TypeNames& types) {
    std::vector<std::string> params;
    // at() throws for a kind that the language's map lacks, so a gap cannot pass unnoticed. A
    // short method X with an outgoing string s gives "short X(BSTR* s);" with the COM names.
    for (const Param& p : m.params) params.push_back(types.at(p.kind) + " " + p.name);
    return types.at(m.result) + " " + m.name + "(" + Joined(params) + ");";
}

std::string Idl(const Method& m) {
    return "[id(" + std::to_string(m.dispid) + ")] " + CStyle(m, kComTypes);
}

std::string Vb(const Method& m) {
    // Visual Basic puts the name inside the declaration, so %s marks its place: port as a short
    // becomes "ByVal port As Integer". Void has no entry, since it occurs only as a result.
    static const std::map<Kind, std::string> types = {{Kind::kShort, "ByVal %s As Integer"},
                                                      {Kind::kBool, "ByVal %s As Boolean"},
                                                      {Kind::kStrIn, "ByVal %s As String"},
                                                      {Kind::kStrOut, "ByRef %s As String"}};
    std::vector<std::string> params;
    for (const Param& p : m.params) {
        params.push_back(std::regex_replace(types.at(p.kind), std::regex("%s"), p.name));
    }
    const std::string list = m.name + "(" + Joined(params) + ")";
    // A method without a result is a Sub with no type at its end; of the others, all but Boolean
    // are declared As Integer.
    if (m.result == Kind::kVoid) return "Sub " + list;
    return "Function " + list + (m.result == Kind::kBool ? " As Boolean" : " As Integer");
}

std::string CSharp(const Method& m) {
    static const TypeNames types = {{Kind::kVoid, "void"},
                                    {Kind::kShort, "short"},
                                    {Kind::kBool, "bool"},
                                    {Kind::kStrIn, "string"},
                                    {Kind::kStrOut, "ref string"}};
    return CStyle(m, types);
}

std::string Cpp(const Method& m) { return CStyle(m, kComTypes); }

// Each row of the table becomes one parameter, so a new method is tested without a change here.
class MethodPage : public testing::TestWithParam<Method> {};

TEST_P(MethodPage, DeclaresTheMethodAsTheTableDoesInEveryForm) {
    const Method& m = GetParam();
    const std::vector<FencedBlock> blocks = Blocks(ReadPage(m.name + ".md"));
    // Stops at a missing page with one clear message instead of four mismatched declarations.
    ASSERT_FALSE(blocks.empty()) << "no page " << m.name << ".md with fenced blocks";
    const struct {
        const char* language;
        std::string expected;
    } forms[] = {{"idl", Idl(m)}, {"vb", Vb(m)}, {"cs", CSharp(m)}, {"c++", Cpp(m)}};
    for (const auto& form : forms) {
        // The text must match to the character, spaces and semicolon included.
        EXPECT_EQ(BlocksOf(blocks, form.language), std::vector<std::string>{form.expected})
            << m.name << ".md, the ```" << form.language << " declaration";
    }
}

TEST_P(MethodPage, HasOneExampleInEachHostLanguageAndTheOutputOfTheScript) {
    const Method& m = GetParam();
    const std::vector<FencedBlock> blocks = Blocks(ReadPage(m.name + ".md"));
    // The tags csharp and cpp differ from cs and c++ of the declarations, so an example is never
    // counted as a declaration.
    for (const char* language : {"vbscript", "vba", "csharp", "cpp"}) {
        EXPECT_EQ(BlocksOf(blocks, language).size(), 1u) << m.name << ".md, ```" << language;
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (blocks[i].language != "vbscript") continue;
        // Ends the test before blocks[i + 1] would reach past the last block.
        ASSERT_LT(i + 1, blocks.size()) << m.name << ".md: no output after the VBScript example";
        EXPECT_EQ(blocks[i + 1].language, "text")
            << m.name << ".md: the VBScript example is not followed by what it prints";
    }
}

TEST_P(MethodPage, IsListedInTheIndexWithItsDispid) {
    const Method& m = GetParam();
    // The bars around the number keep DISPID 1 from matching a row that holds 12.
    const std::string row =
        "| [" + m.name + "](" + m.name + ".md) | " + std::to_string(m.dispid) + " |";
    EXPECT_NE(ReadPage("index.md").find(row), std::string::npos) << row;
}

INSTANTIATE_TEST_SUITE_P(Reference, MethodPage, testing::ValuesIn(Methods()),
                         [](const testing::TestParamInfo<Method>& info) {
                             // GoogleTest needs names that are unique and valid in an identifier,
                             // which method names are.
                             return info.param.name;
                         });

TEST(ReferenceExamples, CallOnlyMethodsOfTheTable) {
    std::set<std::string> known;
    for (const Method& m : Methods()) known.insert(m.name);
    const std::regex call("\\brfid\\.([A-Za-z_]+)");
    int calls = 0;
    for (const std::string& page : Pages()) {
        for (const FencedBlock& block : Blocks(ReadPage(page))) {
            // Late-bound calls, which no compiler checks; the C++ examples call the class of
            // the reference, which the Windows builds compile.
            if (block.language != "vbscript" && block.language != "vba" &&
                block.language != "csharp") {
                continue;
            }
            // The iterator refers to this string while it runs, so the text needs a variable that
            // outlives the loop.
            const std::string text = block.Text();
            for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) {
                ++calls;
                EXPECT_EQ(known.count((*it)[1]), 1u)
                    << page << ", ```" << block.language << ": rfid." << (*it)[1]
                    << " is no method of the control";
            }
        }
    }
    // Without this the test would pass unnoticed if the pattern or the language tags stopped
    // matching.
    EXPECT_GT(calls, 0) << "the examples call no method";
}

TEST(ReferenceExamples, EveryPageLinksOnlyToPagesThatExist) {
    // Captures the path without its anchor: "](codes.md#x)" gives codes.md. Anchors are not
    // checked, and web addresses do not match because of their colon.
    const std::regex link("\\]\\(([A-Za-z0-9_./-]+\\.md)(#[^)]*)?\\)");
    for (const std::string& page : Pages()) {
        const std::string text = ReadPage(page);
        ASSERT_FALSE(text.empty()) << "no page " << page;
        for (std::sregex_iterator it(text.begin(), text.end(), link), end; it != end; ++it) {
            std::ifstream target(std::string(ORVA_REFERENCE_DIR) + "/" + (*it)[1].str());
            EXPECT_TRUE(target.good()) << page << " links to " << (*it)[1] << ", which is no page";
        }
    }
}

// ---- the page of codes ----

// The control's single-byte Windows-1252 text as UTF-8, widened as the control hands it to a
// host.
std::string Utf8(const char* text) { return orva::HostString(text).Utf8(); }

TEST(CodesPage, HoldsEveryCodeWithItsNameAndBothMessagesAsTheControlGivesThem) {
    std::istringstream in(ReadPage("codes.md"));
    // Captures the code, name, English and German cells; the fifth cell must only be filled. The
    // heading and separator lines have no number in front and are skipped.
    const std::regex row("^\\| (-?[0-9]+) \\| ([^|]*) \\| ([^|]*) \\| ([^|]*) \\| [^|]+ \\|$");
    std::map<int, std::vector<std::string>> rows;
    std::string line;
    std::smatch match;
    while (std::getline(in, line)) {
        if (!std::regex_match(line, match, row)) continue;
        const int code = std::stoi(match[1]);
        EXPECT_EQ(rows.count(code), 0u) << "code " << code << " twice";
        rows[code] = {match[2], match[3], match[4]};
    }
    for (short code = 0; code <= kRfidLastCode; ++code) {
        // Must come before rows[code], which would insert an empty row for a missing code and
        // falsify the count at the end.
        ASSERT_EQ(rows.count(code), 1u) << "no row for code " << code;
        const std::vector<std::string> expected = {ErrorCodeName(code), Utf8(ErrorMessageEng(code)),
                                                   Utf8(ErrorMessageGer(code))};
        EXPECT_EQ(rows[code], expected) << "code " << code;
    }
    // Codes 0 to the last are all present by now, so an equal count rules out extra rows, negative
    // codes included.
    EXPECT_EQ(rows.size(), static_cast<std::size_t>(kRfidLastCode + 1)) << "rows of other codes";
}

}  // namespace
