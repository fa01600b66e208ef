// SPDX-License-Identifier: MIT
#include "simulator/command_log.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <sys/time.h>

namespace orva::sim {

// Appends timestamped entries to a stdio file, with every entry going through WriteLine. Commands
// are masked and then quoted, replies are only quoted, and events are written as given. Entries
// made while no file is open are dropped silently.
bool CommandLog::Open(const std::string& path, std::string* error) {
    // The old log is closed first, so a failed Open leaves no log at all.
    Close();
    m_file = std::fopen(path.c_str(), "a");
    if (m_file == nullptr) {
        *error = "cannot open log " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

void CommandLog::Close() {
    if (m_file != nullptr) std::fclose(m_file);
    // Cleared so that a second Close, such as the destructor's, does nothing.
    m_file = nullptr;
}

void CommandLog::Command(const std::string& received) {
    WriteLine("rx " + Quote(MaskPassword(received)));
}

void CommandLog::Reply(const std::string& sent) { WriteLine("tx " + Quote(sent)); }

void CommandLog::Event(const std::string& text) { WriteLine("-- " + text); }

void CommandLog::WriteLine(const std::string& text) {
    if (m_file == nullptr) return;
    std::fprintf(m_file, "%s %s\n", LocalTimestamp().c_str(), text.c_str());
    // Flushed at once, so that a log followed live or read after a kill is complete.
    std::fflush(m_file);
}

std::string LocalTimestamp() {
    struct timeval now;
    gettimeofday(&now, nullptr);
    struct tm local;
    localtime_r(&now.tv_sec, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    char stamp[64];
    // 7000 microseconds become ".007"; the padding keeps stamps equally long.
    std::snprintf(stamp, sizeof stamp, "%s.%03d", date,
                  static_cast<int>(now.tv_usec / 1000 % 1000));
    return stamp;
}

}  // namespace orva::sim
