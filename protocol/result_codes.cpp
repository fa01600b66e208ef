// SPDX-License-Identifier: MIT
#include "protocol/result_codes.h"

namespace {

struct ErrorEntry {
    const char* name;
    const char* english;  // nullptr: no text of its own
    const char* german;
};

// Indexed by the code: the table lists the codes in order, from 0 without a gap.
const ErrorEntry kErrors[] = {
#define ORVA_ERROR_ENTRY(value, name, english, german) {#name, english, german},
    ORVA_RESULT_CODES(ORVA_ERROR_ENTRY)
#undef ORVA_ERROR_ENTRY
};

// Each table row expands to one comparison, made in the table's order; a row with value 3 where 2
// is expected returns false.
constexpr bool CodesAreInOrder() {
    short expected = 0;
#define ORVA_CHECK_ORDER(value, name, english, german) \
    if (value != expected++) return false;
    ORVA_RESULT_CODES(ORVA_CHECK_ORDER)
#undef ORVA_CHECK_ORDER
    return expected == kRfidLastCode + 1;
}
// Find uses a code directly as an index, so a gap or swapped row would pair codes with the wrong
// texts; this stops the build instead.
static_assert(CodesAreInOrder(), "the result codes run from 0 to kRfidLastCode in order");

// Negative codes must be refused too, since a short can hold them: -1 yields nullptr, 22 the last
// entry.
const ErrorEntry* Find(short code) {
    return code >= 0 && code <= kRfidLastCode ? &kErrors[code] : nullptr;
}

}  // namespace

const char* ErrorCodeName(short code) {
    const ErrorEntry* entry = Find(code);
    return entry ? entry->name : nullptr;
}

const char* ErrorMessageEng(short code) {
    const ErrorEntry* entry = Find(code);
    // Both tests are needed: 99 has no entry, while 2 has an entry without a text. The result is
    // never nullptr.
    return entry && entry->english ? entry->english : "Unknown Error";
}

const char* ErrorMessageGer(short code) {
    const ErrorEntry* entry = Find(code);
    return entry && entry->german ? entry->german : "Undefinierter Fehler";
}
