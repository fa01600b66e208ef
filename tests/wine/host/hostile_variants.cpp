// SPDX-License-Identifier: MIT
// Hostile variants that no script can make, in both widths: how the framework turns a number
// argument into a short or a BOOL (VB's rounding, NaN, the infinities and values out of range
// refused), and every method of the registered control with a self-referencing variant, a chain
// of variant references, a null by-reference pointer of every type, NaN, the infinities and
// doubles out of range in each position where they cannot be taken. Every such call must fail
// with the HRESULT of its row and name the argument, within a bound that only a hang exceeds;
// the control works afterwards. The expectations are one table for both widths, so that both
// give the same results.
// Exit code: the number of failed checks; the last line is "hostile variants done".
#include <windows.h>

#include <oleauto.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "framework/win32/dispatch.h"
#include "tests/wine/host/checks.h"
#include "tests/wine/host/dispatch_call.h"
#include "tests/wine/host/known_ids.h"

using orva::winetest::Args;
using orva::winetest::Call;
using orva::winetest::CallResult;
using orva::winetest::Expect;
using orva::winetest::ExpectEq;
using orva::winetest::ExpectHr;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInfinity = std::numeric_limits<double>::infinity();

// VT_R8 or VT_R4 (rounded to float) of value.
VARIANT Real(double value, VARTYPE vt = VT_R8) {
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = vt;
    if (vt == VT_R4) {
        // The narrowing keeps NaN and the infinities, and 2.5 is exact in a float, so the VT_R4
        // rows still test the same tie and the same special values.
        V_R4(&v) = static_cast<float>(value);
    } else {
        V_R8(&v) = value;
    }
    return v;
}

VARIANT Double(double value) { return Real(value); }
VARIANT Float(double value) { return Real(value, VT_R4); }

// Builds a variant of a non-floating type. VT_EMPTY and VT_NULL have no payload, so they take the
// default branch and value is ignored.
VARIANT Typed(VARTYPE vt, LONGLONG value) {
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = vt;
    switch (vt) {
        case VT_I2:
            V_I2(&v) = static_cast<SHORT>(value);
            break;
        case VT_I4:
            V_I4(&v) = static_cast<LONG>(value);
            break;
        case VT_BOOL:
            // VARIANT_TRUE is -1, which is why CheckShorts expects -1 from VT_BOOL True although
            // it passes 1 here.
            V_BOOL(&v) = value != 0 ? VARIANT_TRUE : VARIANT_FALSE;
            break;
        case VT_CY:
            // The integer is stored unscaled: 25000 stands for 2.5 and 35000 for 3.5.
            V_CY(&v).int64 = value;
            break;  // in units of 1/10000
        default:
            break;
    }
    return v;
}

// ---- the framework's conversion of numbers -------------------------------------------------

struct NumberCase {
    const char* what;
    // A shallow copy. The text rows of CheckBooleans borrow BSTRs that must live until their loop
    // ends.
    VARIANT arg;
    HRESULT hr;
    short value;  // checked when hr is S_OK
};

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The range is tested after rounding,
// so the two ends differ: 32767.5 rounds to 32768 and is refused, while -32768.5 rounds to -32768
// and still fits.
void CheckShorts() {
    const NumberCase cases[] = {
        {"2.5", Double(2.5), S_OK, 2},
        {"3.5", Double(3.5), S_OK, 4},
        {"-2.5", Double(-2.5), S_OK, -2},
        {"0.5", Double(0.5), S_OK, 0},
        {"-0.5", Double(-0.5), S_OK, 0},
        {"1.5", Double(1.5), S_OK, 2},
        {"2.4999", Double(2.4999), S_OK, 2},
        {"2.5001", Double(2.5001), S_OK, 3},
        {"32767.49", Double(32767.49), S_OK, 32767},
        {"32767.5 (rounds to 32768)", Double(32767.5), DISP_E_OVERFLOW, 0},
        {"-32768.5 (rounds to -32768)", Double(-32768.5), S_OK, -32768},
        {"-32768.51", Double(-32768.51), DISP_E_OVERFLOW, 0},
        {"1e300", Double(1e300), DISP_E_OVERFLOW, 0},
        {"-DBL_MAX", Double(-DBL_MAX), DISP_E_OVERFLOW, 0},
        {"NaN", Double(kNaN), DISP_E_OVERFLOW, 0},
        {"+infinity", Double(kInfinity), DISP_E_OVERFLOW, 0},
        {"-infinity", Double(-kInfinity), DISP_E_OVERFLOW, 0},
        {"VT_R4 2.5", Float(2.5), S_OK, 2},
        {"VT_R4 NaN", Float(kNaN), DISP_E_OVERFLOW, 0},
        {"VT_I4 40000", Typed(VT_I4, 40000), DISP_E_OVERFLOW, 0},
        {"VT_I4 -32768", Typed(VT_I4, -32768), S_OK, -32768},
        {"VT_CY 2.5", Typed(VT_CY, 25000), S_OK, 2},
        {"VT_CY 3.5", Typed(VT_CY, 35000), S_OK, 4},
        {"VT_BOOL True", Typed(VT_BOOL, 1), S_OK, -1},
        {"VT_EMPTY", Typed(VT_EMPTY, 0), S_OK, 0},
        {"VT_NULL", Typed(VT_NULL, 0), DISP_E_TYPEMISMATCH, 0},
    };
    for (const NumberCase& c : cases) {
        // The table is const, so Load gets a modifiable copy of the row's variant.
        VARIANT arg = c.arg;
        DispatchArg<short> holder;
        const std::string what = std::string("a short from ") + c.what;
        // A refused row has no value to compare; its 0 in the table is a filler.
        if (ExpectHr(holder.Load(arg), c.hr, what) && c.hr == S_OK)
            ExpectEq(holder.Get(), c.value, what);
    }
    // The same numbers through a script's reference to a variant, and by reference.
    VARIANT inner = Double(3.5);
    // One level of reference to a variant must be followed. Hostiles holds the counterpart, where
    // two levels are refused.
    VARIANT byVariant;
    V_VT(&byVariant) = VT_BYREF | VT_VARIANT;
    V_VARIANTREF(&byVariant) = &inner;
    // Another tie, on the negative side: -4.5 lies between -5 and -4 and goes to the even -4.
    double number = -4.5;
    VARIANT byDouble;
    V_VT(&byDouble) = VT_BYREF | VT_R8;
    V_R8REF(&byDouble) = &number;
    DispatchArg<short> first, second;
    if (ExpectHr(first.Load(byVariant), S_OK, "a short from a reference to a variant 3.5"))
        ExpectEq(first.Get(), 4, "a short from a reference to a variant 3.5");
    if (ExpectHr(second.Load(byDouble), S_OK, "a short from VT_BYREF|VT_R8 -4.5"))
        ExpectEq(second.Get(), -4, "a short from VT_BYREF|VT_R8 -4.5");
}

// A BOOL is tested against zero without rounding or a short's range: 0.4 is TRUE although it would
// round to 0, and 1e300 is TRUE although no short holds it. NaN and the infinities are refused all
// the same. True is expected as TRUE (1), not as VARIANT_TRUE (-1).
void CheckBooleans() {
    BSTR yes = SysAllocString(L"True");
    BSTR no = SysAllocString(L"False");
    BSTR maybe = SysAllocString(L"maybe");
    VARIANT yesText, noText, maybeText;
    // These variants only borrow the strings. They are never passed to VariantClear here; the
    // three SysFreeString calls at the end release them.
    V_VT(&yesText) = V_VT(&noText) = V_VT(&maybeText) = VT_BSTR;
    V_BSTR(&yesText) = yes;
    V_BSTR(&noText) = no;
    V_BSTR(&maybeText) = maybe;
    const NumberCase cases[] = {
        {"0", Double(0), S_OK, FALSE},
        {"0.4", Double(0.4), S_OK, TRUE},
        {"-1", Double(-1), S_OK, TRUE},
        {"1e300", Double(1e300), S_OK, TRUE},
        {"NaN", Double(kNaN), DISP_E_OVERFLOW, 0},
        {"+infinity", Double(kInfinity), DISP_E_OVERFLOW, 0},
        {"-infinity", Double(-kInfinity), DISP_E_OVERFLOW, 0},
        {"VT_I2 0", Typed(VT_I2, 0), S_OK, FALSE},
        {"VT_BOOL True", Typed(VT_BOOL, 1), S_OK, TRUE},
        {"VT_EMPTY", Typed(VT_EMPTY, 0), S_OK, FALSE},
        {"\"True\"", yesText, S_OK, TRUE},
        {"\"False\"", noText, S_OK, FALSE},
        {"\"maybe\"", maybeText, DISP_E_TYPEMISMATCH, 0},
    };
    for (const NumberCase& c : cases) {
        VARIANT arg = c.arg;
        DispatchArg<BOOL> holder;
        const std::string what = std::string("a BOOL from ") + c.what;
        if (ExpectHr(holder.Load(arg), c.hr, what) && c.hr == S_OK)
            ExpectEq(holder.Get(), c.value, what);
    }
    // Must come after the loop, because the rows of cases hold the same BSTR pointers.
    SysFreeString(yes);
    SysFreeString(no);
    SysFreeString(maybe);
}

// ---- the control with hostile variants -----------------------------------------------------

// The hostile variants, each held where the calls can point at it.
class Hostiles {
  public:
    struct Hostile {
        std::string what;
        // May point into the members of the enclosing Hostiles, so it is usable only while that
        // object lives.
        VARIANT value;
        HRESULT hr;       // what a call with it gives
        bool numberOnly;  // only for number (short, BOOL) parameters
        bool shortOnly;   // only for short parameters
    };

    // Sets up the targets first, then lists the variants that point at them. The rows added
    // without flags are tried in every parameter position; the flagged ones are tried only where a
    // number is expected.
    Hostiles() {
        // Code that follows references until it meets a plain value would never finish on this
        // one.
        m_self.vt = VT_BYREF | VT_VARIANT;
        m_self.pvarVal = &m_self;
        // The same endless walk, but no variant here points at itself, so comparing a variant with
        // its own target does not detect it.
        m_ringA.vt = VT_BYREF | VT_VARIANT;
        m_ringA.pvarVal = &m_ringB;
        m_ringB.vt = VT_BYREF | VT_VARIANT;
        m_ringB.pvarVal = &m_ringA;
        m_five = Typed(VT_I2, 5);
        // The chain ends in a perfectly good 5. Refusing it shows that the depth of the references
        // decides, not what lies at their end.
        m_toFive.vt = VT_BYREF | VT_VARIANT;
        m_toFive.pvarVal = &m_five;
        // The outer reference is valid and the null pointer sits one level down, so a null test of
        // the argument alone would miss it.
        m_nullInside.vt = VT_BYREF | VT_I2;
        m_nullInside.piVal = nullptr;
        m_nullBstrInside.vt = VT_BYREF | VT_BSTR;
        m_nullBstrInside.pbstrVal = nullptr;
        Add("a variant that refers to itself", Ref(&m_self), DISP_E_TYPEMISMATCH);
        Add("a circle of two variant references", Ref(&m_ringA), DISP_E_TYPEMISMATCH);
        Add("a reference to a reference to VT_I2 5", Ref(&m_toFive), DISP_E_TYPEMISMATCH);
        Add("a reference to a variant holding a null VT_BYREF|VT_I2", Ref(&m_nullInside),
            DISP_E_TYPEMISMATCH);
        Add("a reference to a variant holding a null VT_BYREF|VT_BSTR", Ref(&m_nullBstrInside),
            DISP_E_TYPEMISMATCH);
        const struct {
            VARTYPE vt;
            const char* name;
        } byReference[] = {
            {VT_I1, "VT_I1"},           {VT_UI1, "VT_UI1"},
            {VT_I2, "VT_I2"},           {VT_UI2, "VT_UI2"},
            {VT_I4, "VT_I4"},           {VT_UI4, "VT_UI4"},
            {VT_I8, "VT_I8"},           {VT_UI8, "VT_UI8"},
            {VT_INT, "VT_INT"},         {VT_UINT, "VT_UINT"},
            {VT_R4, "VT_R4"},           {VT_R8, "VT_R8"},
            {VT_CY, "VT_CY"},           {VT_DATE, "VT_DATE"},
            {VT_BSTR, "VT_BSTR"},       {VT_DISPATCH, "VT_DISPATCH"},
            {VT_UNKNOWN, "VT_UNKNOWN"}, {VT_ERROR, "VT_ERROR"},
            {VT_BOOL, "VT_BOOL"},       {VT_VARIANT, "VT_VARIANT"},
            {VT_DECIMAL, "VT_DECIMAL"}, {VT_ARRAY | VT_I2, "VT_ARRAY|VT_I2"},
        };
        for (const auto& r : byReference) {
            VARIANT v;
            VariantInit(&v);
            // The OR is computed as int and has to be cast back to VARTYPE.
            V_VT(&v) = static_cast<VARTYPE>(VT_BYREF | r.vt);
            // V_BYREF is the untyped pointer of the union, so one assignment serves all the types
            // in the table.
            V_BYREF(&v) = nullptr;
            Add(std::string("a null VT_BYREF|") + r.name, v, DISP_E_TYPEMISMATCH);
        }
        // A member rather than a local: the variant below keeps its address after the constructor
        // has returned.
        m_nan = kNaN;
        VARIANT nanByReference;
        V_VT(&nanByReference) = VT_BYREF | VT_R8;
        V_R8REF(&nanByReference) = &m_nan;
        // From here on the rows are for number parameters, short and BOOL alike, since neither has
        // a value for NaN or an infinity.
        Add("NaN", Double(kNaN), DISP_E_OVERFLOW, true);
        Add("VT_R4 NaN", Float(kNaN), DISP_E_OVERFLOW, true);
        Add("NaN by VT_BYREF|VT_R8", nanByReference, DISP_E_OVERFLOW, true);
        Add("+infinity", Double(kInfinity), DISP_E_OVERFLOW, true);
        Add("-infinity", Double(-kInfinity), DISP_E_OVERFLOW, true);
        Add("VT_R4 +infinity", Float(kInfinity), DISP_E_OVERFLOW, true);
        // These are finite and nonzero, so a BOOL takes them as TRUE, as CheckBooleans shows for
        // 1e300. Only a short is too narrow for them.
        Add("32767.5", Double(32767.5), DISP_E_OVERFLOW, true, true);
        Add("-32768.51", Double(-32768.51), DISP_E_OVERFLOW, true, true);
        Add("1e300", Double(1e300), DISP_E_OVERFLOW, true, true);
        Add("-DBL_MAX", Double(-DBL_MAX), DISP_E_OVERFLOW, true, true);
    }
    // A copy would hold variants that still point into the original object.
    Hostiles(const Hostiles&) = delete;
    Hostiles& operator=(const Hostiles&) = delete;

    const std::vector<Hostile>& all() const { return m_all; }

  private:
    // Wraps target in one further level of reference. The result does not own target, which must
    // outlive it.
    static VARIANT Ref(VARIANT* target) {
        VARIANT v;
        V_VT(&v) = VT_BYREF | VT_VARIANT;
        V_VARIANTREF(&v) = target;
        return v;
    }
    void Add(const std::string& what, const VARIANT& value, HRESULT hr, bool numberOnly = false,
             bool shortOnly = false) {
        m_all.push_back({what, value, hr, numberOnly, shortOnly});
    }

    VARIANT m_self, m_ringA, m_ringB, m_five, m_toFive, m_nullInside, m_nullBstrInside;
    double m_nan = 0;
    std::vector<Hostile> m_all;
};

// A call that does not return within this bound hangs: the watchdog names it and ends the
// program. Refused arguments return at once; the bound only has to be far from "never".
constexpr DWORD kCallBoundMs = 10000;

struct Watch {
    // Odd while a call is running, even between calls. The main thread raises it and the watchdog
    // reads it.
    volatile LONG calls = 0;  // counts up when a call starts and when it ends
    std::string current;
};
Watch g_watch;

// Samples the counter, sleeps for the bound and looks again. If it read 7 and still reads 7, one
// call has been running for the whole sleep; 8 or more means that the call returned. A call that
// starts just after a sample is caught in the next round, so a hang is reported between one and
// two bounds after it began.
DWORD WINAPI Watchdog(LPVOID) {
    for (;;) {
        const LONG seen = g_watch.calls;
        Sleep(kCallBoundMs);
        if ((seen & 1) != 0 && g_watch.calls == seen) {
            std::printf("FAIL: %s did not return within %lu ms\n", g_watch.current.c_str(),
                        kCallBoundMs);
            // ExitProcess does not return through main, so the message is flushed first or it
            // could be lost.
            std::fflush(stdout);
            ExitProcess(100);
        }
    }
}

// The methods, their DISPIDs and parameter kinds: n short, b BOOL, s string, o string by
// reference.
const struct {
    const char* name;
    DISPID dispid;
    // One letter per parameter, in the method's order; the length of the string is the number of
    // arguments. Methods without parameters, such as DISPID 5, are not listed because they have no
    // position to put a hostile variant in.
    const char* kinds;
} kMethods[] = {
    {"SetTagType", 1, "n"},  {"SetReadCount", 2, "n"},    {"InitReader", 3, "nnbn"},
    {"ReadPage", 4, "o"},    {"ReadPageWait", 6, "nnon"}, {"ReadPageOnce", 7, "nno"},
    {"WritePage", 8, "nns"}, {"Login", 9, "nns"},         {"GetVersion", 10, "noooo"},
    {"Reset", 11, "n"},      {"GetErrorMsgEng", 12, "o"}, {"GetErrorMsgGer", 13, "o"},
};

// Runs through method, position and hostile variant. The other positions get ordinary values, so
// that a refusal can be put down to the one under test. For example, ReadPageOnce ("nno") gets
// each number variant at positions 0 and 1 but not at position 2.
void CheckControl(IDispatch* ctl) {
    Hostiles hostiles;
    // Shared by all the calls as their string target. As long as it stays null, none of them has
    // written to a string argument.
    BSTR out = nullptr;
    unsigned made = 0;
    for (const auto& m : kMethods) {
        const unsigned count = static_cast<unsigned>(std::strlen(m.kinds));
        for (unsigned p = 0; p < count; ++p) {
            const char kind = m.kinds[p];
            for (const auto& h : hostiles.all()) {
                if (h.numberOnly && kind != 'n' && kind != 'b') continue;
                if (h.shortOnly && kind != 'n') continue;
                Args args;
                for (unsigned i = 0; i < count; ++i) {
                    if (i == p) {
                        // Raw leaves the variant unowned, so the destructor of args does not clear
                        // something that belongs to hostiles.
                        args.Raw(h.value);
                    } else if (m.kinds[i] == 'o') {
                        args.RefBstr(&out);
                    } else if (m.kinds[i] == 's') {
                        args.Bstr(L"0123456789ABCDEF");
                    } else if (m.kinds[i] == 'b') {
                        args.Bool(true);
                    } else {
                        // The same 1 and 5 that the closing ReadPageOnce call succeeds with.
                        args.I2(i == 0 ? 1 : 5);
                    }
                }
                const std::string what = std::string(m.name) + " with " + h.what + " as argument " +
                                         std::to_string(p + 1) + " of " + std::to_string(count);
                // Set before the counter turns odd, so that the watchdog finds the name of the
                // call that is running.
                g_watch.current = what;
                InterlockedIncrement(&g_watch.calls);
                CallResult r;
                Call(ctl, m.dispid, args, &r);
                // Makes the counter even again. Leaving out either increment would shift the
                // parity, and the watchdog would take idle time for a call.
                InterlockedIncrement(&g_watch.calls);
                ++made;
                // Invoke reports the index in the reversed array. With the four parameters of
                // InitReader, the first argument (p = 0) is index 3 and the last (p = 3) is index
                // 0.
                if (ExpectHr(r.hr, h.hr, what))
                    ExpectEq(static_cast<long>(r.argErr), static_cast<long>(count - 1 - p),
                             what + ": puArgErr");
            }
        }
    }
    Expect(out == nullptr, "no refused call writes a string argument");
    SysFreeString(out);
    std::printf("%u hostile calls\n", made);

    // The control works afterwards.
    BSTR data = nullptr;
    // DISPID 7 is ReadPageOnce. Success needs a VT_I2 result of 0 as well as a 16-character
    // string, so a call that merely returns S_OK does not pass.
    Args args;
    args.I2(1).I2(5).RefBstr(&data);
    CallResult r;
    Call(ctl, 7, args, &r);
    Expect(SUCCEEDED(r.hr) && r.value.vt == VT_I2 && r.value.iVal == 0 && data != nullptr &&
               SysStringLen(data) == 16,
           "ReadPageOnce(1, 5) after the hostile calls gives page data");
    SysFreeString(data);
}

}  // namespace

int main() {
    CheckShorts();
    CheckBooleans();
    if (FAILED(CoInitialize(nullptr))) {
        std::printf("FAIL: CoInitialize\n");
        return 1;
    }
    // Started before the first control call; it loops until the process ends. The conversion
    // checks above run without it.
    HANDLE watchdog = CreateThread(nullptr, 0, Watchdog, nullptr, 0, nullptr);
    Expect(watchdog != nullptr, "the watchdog thread starts");
    IDispatch* ctl = nullptr;
    if (ExpectHr(
            CoCreateInstance(orva::winetest::KnownControlClsid(), nullptr, CLSCTX_INPROC_SERVER,
                             IID_IDispatch, reinterpret_cast<void**>(&ctl)),
            S_OK, "CoCreateInstance(IDispatch)")) {
        CheckControl(ctl);
        // The control has to be released while COM is still initialised, so before CoUninitialize.
        ctl->Release();
    }
    CoUninitialize();
    return orva::winetest::Finish("hostile variants done");
}
