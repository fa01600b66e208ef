// SPDX-License-Identifier: MIT
// Counting checks for the Windows test programs: each failed check prints a FAIL line; the
// program ends with a summary, its marker line, and the number of failures as exit code.
#pragma once

#include <windows.h>

#include <string>

namespace orva::winetest {

// Records one check; prints "FAIL: what (detail)" when !ok.
bool Expect(bool ok, const std::string& what, const std::string& detail = std::string());
// Expect for HRESULTs: prints both values in hexadecimal on a mismatch.
bool ExpectHr(HRESULT actual, HRESULT expected, const std::string& what);
bool ExpectEq(long actual, long expected, const std::string& what);
bool ExpectText(const wchar_t* actual, const wchar_t* expected, const std::string& what);

std::string Hex(unsigned long value);
// UTF-8 form of a wide string, for messages (null gives "<null>").
std::string Utf8(const wchar_t* text);
std::string GuidText(const GUID& guid);

// Prints the summary and the marker; returns the number of failed checks.
int Finish(const char* marker);

}  // namespace orva::winetest
