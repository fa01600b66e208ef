// SPDX-License-Identifier: MIT
// Each host language's constants name every result code of the control's
// table with its value, and nothing else.
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "protocol/result_codes.h"

// The C header as a host program includes it, kept apart from the control's
// own constants of the same names.
namespace host {
#include "orva_rfid_codes.h"
}

namespace {

using Constants = std::map<std::string, long>;

Constants TableOfCodes() {
    Constants table;
    for (short code = 0; code <= kRfidLastCode; ++code) table[ErrorCodeName(code)] = code;
    return table;
}

std::string ReadFile(const std::string& name) {
    std::ifstream in(std::string(ORVA_SDK_DIR) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct LanguageFile {
    const char* file;
    const char* declaration;  // a constant's declaration: (name) and (value)
};

class ConstantsFile : public testing::TestWithParam<LanguageFile> {};

TEST_P(ConstantsFile, DeclaresEveryCodeOfTheTableWithItsValue) {
    const std::string text = ReadFile(GetParam().file);
    ASSERT_FALSE(text.empty()) << GetParam().file << " was not written";
    Constants declared;
    const std::regex declaration(GetParam().declaration);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), declaration);
         it != std::sregex_iterator(); ++it) {
        const std::string name = (*it)[1];
        EXPECT_EQ(declared.count(name), 0u) << name << " declared twice";
        declared[name] = std::stol((*it)[2]);
    }
    EXPECT_EQ(declared, TableOfCodes());
}

INSTANTIATE_TEST_SUITE_P(
    HostLanguages, ConstantsFile,
    testing::Values(LanguageFile{"OrvaRfidCodes.bas",
                                 R"(\nPublic Const (RFID_\w+) As Integer = (\d+))"},
                    LanguageFile{"OrvaRfidCodes.vbs", R"(\nConst (RFID_\w+) = (\d+))"},
                    LanguageFile{"OrvaRfidCodes.cs", R"(\n +(RFID_\w+) = (\d+),)"},
                    LanguageFile{"orva_rfid_codes.h", R"(\n +(RFID_\w+) = (\d+),)"}),
    [](const testing::TestParamInfo<LanguageFile>& info) {
        std::string name = info.param.file;
        for (char& c : name)
            if (c == '.') c = '_';
        return name;
    });

TEST(ConstantsHeader, CompilesWithTheValuesOfTheTable) {
#define ORVA_EXPECT_SAME(value, name, english, german) EXPECT_EQ(host::name, value) << #name;
    ORVA_RESULT_CODES(ORVA_EXPECT_SAME)
#undef ORVA_EXPECT_SAME
}

TEST(ConstantsForWindows, HaveWindowsLineEnds) {
    for (const char* file : {"OrvaRfidCodes.bas", "OrvaRfidCodes.vbs", "OrvaRfidCodes.cs"}) {
        const std::string text = ReadFile(file);
        const std::regex bareLineFeed("[^\r]\n");
        EXPECT_FALSE(std::regex_search(text, bareLineFeed)) << file;
    }
}

// VBA imports a module under the name its first line gives.
TEST(ConstantsForVba, ImportAsTheModuleOrvaRfidCodes) {
    EXPECT_EQ(ReadFile("OrvaRfidCodes.bas").rfind("Attribute VB_Name = \"OrvaRfidCodes\"\r\n", 0),
              0u);
}

}  // namespace
