// SPDX-License-Identifier: MIT
// The control's member declarations agree with the table of its dispatch
// methods on every platform: a method added to the table and not declared,
// or declared otherwise, fails the build before any type library or host
// sees it. The OLE side's method is checked with the dispatch table
// (control/win32).
#include "control/dispatch_signature.h"

namespace {

ORVA_DISPATCH_METHODS(ORVA_CHECK_DECLARED, ORVA_SKIP_METHOD, ORVA_CPP_PARAM)

}  // namespace
