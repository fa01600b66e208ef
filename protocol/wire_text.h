// SPDX-License-Identifier: MIT
// The bytes of the serial line as a person reads them, in the simulator's log and in the
// control's trace alike: quoted, escaped, and with a login's password masked.
#pragma once

#include <string>

namespace orva {

// The command as it may be shown: a login's password digits (everything after "Lnn" up to the
// line end) replaced by '*'.
std::string MaskPassword(const std::string& received);

// `text` quoted, with \r, \n, \t, \\, \" and \xNN for other bytes outside printable ASCII.
std::string Quote(const std::string& text);

}  // namespace orva
