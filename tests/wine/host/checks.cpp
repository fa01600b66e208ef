// SPDX-License-Identifier: MIT
#include "tests/wine/host/checks.h"

#include <cstdio>
#include <cwchar>

namespace orva::winetest {

namespace {
// Counts checks and prints the failed ones. ExpectHr, ExpectEq and ExpectText word the mismatch
// and pass through Expect, the one place that changes the counters, and Finish reports them. The
// counters are plain integers shared by the whole program, so checks belong on one thread.
int g_checks = 0;
int g_failures = 0;
}  // namespace

bool Expect(bool ok, const std::string& what, const std::string& detail) {
    ++g_checks;
    if (!ok) {
        ++g_failures;
        std::printf("FAIL: %s%s%s%s\n", what.c_str(), detail.empty() ? "" : " (", detail.c_str(),
                    detail.empty() ? "" : ")");
        // Flushed at once, so the line is not lost if the program crashes later.
        std::fflush(stdout);
    }
    return ok;
}

bool ExpectHr(HRESULT actual, HRESULT expected, const std::string& what) {
    return Expect(actual == expected, what,
                  "HRESULT " + Hex(static_cast<unsigned long>(actual)) + ", expected " +
                      Hex(static_cast<unsigned long>(expected)));
}

bool ExpectEq(long actual, long expected, const std::string& what) {
    return Expect(actual == expected, what,
                  "got " + std::to_string(actual) + ", expected " + std::to_string(expected));
}

bool ExpectText(const wchar_t* actual, const wchar_t* expected, const std::string& what) {
    // A null actual text is a failed check; expected must not be null.
    const bool ok = actual != nullptr && std::wcscmp(actual, expected) == 0;
    return Expect(ok, what, "got \"" + Utf8(actual) + "\", expected \"" + Utf8(expected) + "\"");
}

std::string Hex(unsigned long value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", value);
    return text;
}

std::string Utf8(const wchar_t* text) {
    if (text == nullptr) return "<null>";
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    // With length -1 the count includes the terminating null: "OK" gives 3 and needs 2 characters.
    // An empty text gives 1 and skips the second call.
    std::string out(n > 0 ? n - 1 : 0, '\0');
    if (n > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], n, nullptr, nullptr);
    return out;
}

std::string GuidText(const GUID& guid) {
    // The text form takes 38 characters and a null.
    wchar_t text[40];
    StringFromGUID2(guid, text, 40);
    return Utf8(text);
}

int Finish(const char* marker) {
    std::printf("%d checks, %d failed\n%s\n", g_checks, g_failures, marker);
    std::fflush(stdout);
    return g_failures;
}

}  // namespace orva::winetest
