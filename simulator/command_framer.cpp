#include "simulator/command_framer.h"

namespace orva::sim {

void CommandFramer::Feed(const char* data, size_t size, std::vector<std::string>* commands) {
    for (size_t i = 0; i < size; ++i) {
        const char c = data[i];
        if (pending_.empty() && c == ' ') {
            commands->push_back(" ");
            continue;
        }
        pending_ += c;
        if (c == '\n' || pending_.size() >= kMaxLine) {
            commands->push_back(pending_);
            pending_.clear();
        }
    }
}

}  // namespace orva::sim
