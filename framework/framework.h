// SPDX-License-Identifier: MIT
// The framework seam: the control's logic includes this header, and the
// compiler's target picks the platform's half of the framework layer.
#pragma once

#if defined(_WIN32)
#include "framework/win32/framework.h"
#else
#include "framework/linux/framework.h"
#endif
