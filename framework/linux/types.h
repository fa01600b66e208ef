// SPDX-License-Identifier: MIT
// Handles and Booleans in the Windows shapes, so that the logic reads the same
// on both platforms.
#pragma once

#include <cstdint>

typedef void* HANDLE;
#define INVALID_HANDLE_VALUE ((HANDLE)(std::intptr_t)-1)

typedef int BOOL;
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
