// SPDX-License-Identifier: MIT
// The boundary of one call of the control in its trace (control/trace.h): the call with its
// arguments as it starts, its outcome and duration as it ends. While the control's platform
// traces nothing, nothing is composed.
#pragma once

#include <cstring>
#include <string>

#include "control/ORVA_RFIDCtrl.h"
#include "protocol/result_codes.h"
#include "protocol/wire_text.h"

namespace orva {

// A password as the trace shows it: one '*' for each character.
struct Secret {
    const char* text;
};

class CallTrace {
  public:
    template <class... Args>
    CallTrace(CORVA_RFIDCtrl& control, const char* method, const Args&... args)
        : m_platform(control.Platform()), m_control(control), m_traced(m_platform.Tracing()) {
        if (!m_traced) return;
        std::string arguments;
        ((arguments += (arguments.empty() ? "" : ", ") + Text(args)), ...);
        m_platform.TraceCall(std::string(method) + "(" + arguments + ")");
    }
    CallTrace(const CallTrace&) = delete;
    CallTrace& operator=(const CallTrace&) = delete;

    // The outcome of a call whose result is not the last error: "TRUE", "done".
    void Outcome(const char* text) { m_outcome = text; }

    ~CallTrace() {
        if (!m_traced) return;
        try {
            if (m_outcome != nullptr) {
                m_platform.TraceReturn(m_outcome);
            } else {
                const short code = m_control.LastError();
                const char* name = ErrorCodeName(code);
                m_platform.TraceReturn(std::to_string(code) + " " + (name != nullptr ? name : "?"));
            }
        } catch (...) {
            // A trace line that cannot be composed is left out; the call's result stands.
        }
    }

  private:
    static std::string Text(short value) { return std::to_string(value); }
    static std::string Text(int value) { return value ? "TRUE" : "FALSE"; }  // BOOL
    static std::string Text(const char* text) { return Quote(text != nullptr ? text : ""); }
    static std::string Text(const Secret& secret) {
        return Quote(std::string(secret.text != nullptr ? std::strlen(secret.text) : 0, '*'));
    }

    CommPlatform& m_platform;
    CORVA_RFIDCtrl& m_control;
    const bool m_traced;
    const char* m_outcome = nullptr;
};

}  // namespace orva
