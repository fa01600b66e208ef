// SPDX-License-Identifier: MIT
// The C++ form of the table of dispatch methods (control/dispatch_methods.h):
// the types of a method's result and parameters, and a check that the
// control declares a method with exactly that signature.
#pragma once

#include "control/ORVA_RFIDCtrl.h"
#include "control/dispatch_methods.h"

#define ORVA_CPP_VOID void
#define ORVA_CPP_SHORT short
#define ORVA_CPP_BOOL BOOL
#define ORVA_CPP_STR_IN const char*
#define ORVA_CPP_STR_OUT BSTR*
#define ORVA_CPP_PARAM(type, name) ORVA_CPP_##type

// The member pointer converts to the table's signature only when the member
// is declared with exactly these types; a method the class does not declare
// is no member at all. Either fails the build.
#define ORVA_CHECK_DECLARED(name, dispid, result, params)                                   \
    [[maybe_unused]] constexpr ORVA_CPP_##result(CORVA_RFIDCtrl::*kDeclared##name) params = \
        &CORVA_RFIDCtrl::name;
#define ORVA_SKIP_METHOD(name, dispid, result, params)
