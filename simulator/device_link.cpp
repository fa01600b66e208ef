// SPDX-License-Identifier: MIT
#include "simulator/device_link.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace orva::sim {

bool DeviceLink::Create(const std::string& path, const std::string& target, std::string* error) {
    Remove();
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
        *error = "refusing to replace " + path + ": it exists and is not a symbolic link";
        return false;
    }
    // Made under a temporary name and renamed over the old link, so that the name never goes
    // missing for a host that opens it meanwhile.
    const std::string temporary = path + ".tmp." + std::to_string(getpid());
    unlink(temporary.c_str());
    if (symlink(target.c_str(), temporary.c_str()) != 0) {
        *error = "cannot create link " + path + ": " + std::strerror(errno);
        return false;
    }
    if (rename(temporary.c_str(), path.c_str()) != 0) {
        *error = "cannot create link " + path + ": " + std::strerror(errno);
        unlink(temporary.c_str());
        return false;
    }
    m_path = path;
    m_target = target;
    return true;
}

void DeviceLink::Remove() {
    if (m_path.empty()) return;
    char buffer[4096];
    const ssize_t length = readlink(m_path.c_str(), buffer, sizeof buffer - 1);
    if (length >= 0 && std::string(buffer, static_cast<size_t>(length)) == m_target) {
        unlink(m_path.c_str());
    }
    m_path.clear();
    m_target.clear();
}

}  // namespace orva::sim
