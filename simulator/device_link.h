// SPDX-License-Identifier: MIT
// A symbolic link that gives the simulator's pseudo-terminal a fixed name.
#pragma once

#include <string>

namespace orva::sim {

class DeviceLink {
  public:
    DeviceLink() = default;
    DeviceLink(const DeviceLink&) = delete;
    DeviceLink& operator=(const DeviceLink&) = delete;
    ~DeviceLink() { Remove(); }

    // Makes `path` a symbolic link to `target`. An existing symbolic link at `path` is replaced;
    // anything else there (a regular file, a directory, a device) is left alone and the call fails.
    bool Create(const std::string& path, const std::string& target, std::string* error);

    // Removes the link, provided it still points at the target (another simulator may have taken
    // the name over since).
    void Remove();

  private:
    std::string m_path;
    std::string m_target;
};

}  // namespace orva::sim
