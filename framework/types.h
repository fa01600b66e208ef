// SPDX-License-Identifier: MIT
// The platform's handle and Boolean types, for headers that need nothing
// else of the framework (the serial platform seam).
#pragma once

#if defined(_WIN32)
#include "framework/win32/types.h"
#else
#include "framework/linux/types.h"
#endif
