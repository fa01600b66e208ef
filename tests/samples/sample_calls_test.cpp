// SPDX-License-Identifier: MIT
// The samples of each host language call every method of the control's dispatch interface.
// A call is read in the language's own syntax: a mention in a comment or in a text does not
// count. Each sample file's calls are listed in the test's output.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "control/dispatch_methods.h"

namespace {

// The methods, from the one table of the dispatch interface.
const std::vector<std::string>& Methods() {
#define ORVA_METHOD_NAME(Name, ...) #Name,
    static const std::vector<std::string> names = {
        ORVA_DISPATCH_METHODS(ORVA_METHOD_NAME, ORVA_METHOD_NAME, ORVA_UNUSED)};
#undef ORVA_METHOD_NAME
    return names;
}

// Basic (VBScript, VBA): a comment runs from ' to the end of the line, outside a text; a text
// is "..." with "" for a quote inside it. What remains is the code with its texts emptied.
std::string BasicCode(const std::string& source) {
    std::string code;
    bool inText = false, inComment = false;
    for (char c : source) {
        if (c == '\n') {
            inText = inComment = false;
            code += c;
        } else if (inComment) {
        } else if (c == '"') {
            inText = !inText;  // "" inside a text closes and opens it again
            code += c;
        } else if (!inText && c == '\'') {
            inComment = true;
        } else if (!inText) {
            code += c;
        }
    }
    return code;
}

// C-family (C#, C++): // and /* */ comments leave; texts "..." (with \ escapes) and characters
// '...' are kept or emptied.
std::string CFamilyCode(const std::string& source, bool keepTexts) {
    std::string code;
    for (std::size_t i = 0; i < source.size(); ++i) {
        const char c = source[i];
        const char next = i + 1 < source.size() ? source[i + 1] : '\0';
        if (c == '/' && next == '/') {
            while (i < source.size() && source[i] != '\n') ++i;
            code += '\n';
        } else if (c == '/' && next == '*') {
            const std::size_t end = source.find("*/", i + 2);
            i = end == std::string::npos ? source.size() : end + 1;
            code += ' ';
        } else if (c == '"' || c == '\'') {
            code += c;
            for (++i; i < source.size() && source[i] != c; ++i) {
                if (source[i] == '\\' && i + 1 < source.size()) {
                    if (keepTexts) code += source[i];
                    ++i;
                }
                if (keepTexts) code += source[i];
            }
            code += c;
        } else {
            code += c;
        }
    }
    return code;
}

struct Language {
    const char* name;
    const char* folder;     // under samples/
    const char* extension;  // of its sample files
    std::string (*code)(const std::string&);
    const char* call;  // regular expression of a call; its group 1 is the method's name
    bool ignoresCase;
};

// VBScript and VBA call a method as a member, rfid.Name or rfid.Name(...), in any case; C# calls
// it as rfid.Name(...); C++ through IDispatch names it as the wide text that starts the
// argument list of the sample's call helper: CallMethod(L"Name", ...).
const Language kLanguages[] = {
    {"VBScript", "vbscript", ".vbs", BasicCode, R"(\.\s*([A-Za-z_]\w*)\b)", true},
    {"VBA", "vba", ".bas", BasicCode, R"(\.\s*([A-Za-z_]\w*)\b)", true},
    {"C#", "csharp", ".cs", [](const std::string& s) { return CFamilyCode(s, false); },
     R"(\.\s*([A-Za-z_]\w*)\s*\()", false},
    {"C++", "cpp", ".cpp", [](const std::string& s) { return CFamilyCode(s, true); },
     R"(\b[A-Za-z_]\w*\s*\(\s*L"([A-Za-z_]\w*)\")", false},
};

void PrintTo(const Language& language, std::ostream* out) { *out << language.name; }

const Language& LanguageNamed(const std::string& name) {
    for (const Language& language : kLanguages) {
        if (name == language.name) return language;
    }
    throw std::invalid_argument("no language " + name);
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The methods of the control that SOURCE calls, by their names in the table.
std::set<std::string> CallsIn(const Language& language, const std::string& source) {
    const std::string code = language.code(source);
    const std::regex call(language.call);
    std::set<std::string> calls;
    for (std::sregex_iterator it(code.begin(), code.end(), call), end; it != end; ++it) {
        const std::string name = (*it)[1];
        for (const std::string& method : Methods()) {
            if (language.ignoresCase ? Lower(name) == Lower(method) : name == method) {
                calls.insert(method);
            }
        }
    }
    return calls;
}

std::string Joined(const std::set<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : " ") + name;
    return text;
}

// What the reading of calls must tell apart, in each language.
struct Snippet {
    const char* language;
    const char* source;
    const char* calls;  // the methods called, by name, in the table's spelling
};

void PrintTo(const Snippet& snippet, std::ostream* out) {
    *out << snippet.language << ": " << snippet.source;
}

class CallReading : public testing::TestWithParam<Snippet> {};

TEST_P(CallReading, CountsCallsNotMentions) {
    const Snippet& snippet = GetParam();
    EXPECT_EQ(Joined(CallsIn(LanguageNamed(snippet.language), snippet.source)), snippet.calls)
        << snippet.source;
}

INSTANTIATE_TEST_SUITE_P(
    Languages, CallReading,
    testing::Values(
        Snippet{"VBScript", "' rfid.Reset 1\nmsg = \"rfid.Login(1)\" ' rfid.AboutBox\n", ""},
        Snippet{"VBScript", "rfid.closereader\nrc = rfid.ReadPage(data) ' rfid.Reset\n",
                "CloseReader ReadPage"},
        Snippet{"VBScript", "msg = \"it's \"\"rfid.Reset\"\"\": rfid.SetReadCount 5\n",
                "SetReadCount"},
        Snippet{"VBScript", "rfid.Resetting 1\nrfid.Reset(1)\nrfid.ReadPageX\n", "Reset"},
        Snippet{"VBA", "Debug.Print \"rfid.Reset\": rfid.AboutBox ' rfid.Login\n", "AboutBox"},
        Snippet{"C#", "// rfid.Reset(port);\n/* rfid.Login(1)\n rfid.AboutBox() */\n", ""},
        Snippet{"C#", "string s = \"rfid.AboutBox() \\\" rfid.Reset()\"; rfid.ReadPage(ref d);",
                "ReadPage"},
        Snippet{"C#", "rfid.reset(port); rfid.Reset; rfid.CloseReader ();", "CloseReader"},
        Snippet{"C++", "// CallMethod(L\"Reset\", {});\n/* Invoke(L\"Login\") */\n", ""},
        Snippet{"C++", "std::printf(\"Reset\"); f(x, L\"Login\"); CallMethod(L\"GetVersion\", {});",
                "GetVersion"},
        Snippet{"C++", "const char* s = \"// not a comment\"; Invoke( L\"AboutBox\", {}, &r);",
                "AboutBox"}));

class SampleCalls : public testing::TestWithParam<Language> {};

TEST_P(SampleCalls, EveryMethodIsCalledBySomeSampleOfTheLanguage) {
    const Language& language = GetParam();
    const std::filesystem::path folder =
        std::filesystem::path(ORVA_SOURCE_DIR) / "samples" / language.folder;
    std::set<std::string> called;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != language.extension) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream source;
        source << in.rdbuf();
        const std::set<std::string> calls = CallsIn(language, source.str());
        std::cout << language.name << " " << entry.path().filename().string() << ": "
                  << calls.size() << " methods: " << Joined(calls) << "\n";
        called.insert(calls.begin(), calls.end());
        ++files;
    }
    ASSERT_GT(files, 0) << "no " << language.extension << " sample in " << folder;
    std::set<std::string> missing;
    for (const std::string& method : Methods()) {
        if (called.count(method) == 0) missing.insert(method);
    }
    EXPECT_EQ(Joined(missing), "") << "methods that no " << language.name << " sample calls";
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleCalls, testing::ValuesIn(kLanguages),
                         [](const testing::TestParamInfo<Language>& info) {
                             return std::string(info.param.folder);
                         });

}  // namespace
