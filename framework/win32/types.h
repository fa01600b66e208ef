// SPDX-License-Identifier: MIT
// HANDLE, BOOL and INVALID_HANDLE_VALUE as the Windows headers define them.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
