// SPDX-License-Identifier: MIT
#include "simulator/command_framer.h"

namespace orva::sim {

// Collects bytes in m_pending across calls, so "R02" followed by "0505\r\n" yields one command. A
// space inside a started line is an ordinary byte.
void CommandFramer::Feed(const char* data, size_t size, std::vector<std::string>* commands) {
    for (size_t i = 0; i < size; ++i) {
        const char c = data[i];
        if (m_pending.empty() && c == ' ') {
            commands->push_back(" ");
            continue;
        }
        m_pending += c;
        if (c == '\n' || m_pending.size() >= kMaxLine) {
            commands->push_back(m_pending);
            m_pending.clear();
        }
    }
}

}  // namespace orva::sim
