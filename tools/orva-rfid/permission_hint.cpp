// SPDX-License-Identifier: MIT
// What helps a user who may not open a device, from its owner, group and mode: the same
// words on every failure line and in list.
#include <cstdio>

#include "tools/orva-rfid/os_error_hint.h"

namespace orva::cli {

namespace {

constexpr unsigned kOwnerReadWrite = 0600;
constexpr unsigned kGroupReadWrite = 0060;

}  // namespace

std::string ModeText(unsigned mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", mode & 07777);
    return text;
}

std::string PermissionHint(const DeviceAccess& access, Language language) {
    const bool german = language == Language::kGerman;
    const std::string mode = ModeText(access.mode);
    if ((access.mode & kGroupReadWrite) == kGroupReadWrite && !access.group.empty()) {
        // Serial devices belong to a group (dialout on Debian) whose members may read and write.
        return german ? "den eigenen Benutzer in die Gruppe '" + access.group +
                            "' aufnehmen und neu anmelden"
                      : "add your user to the '" + access.group + "' group and log in again";
    }
    if ((access.mode & kOwnerReadWrite) == kOwnerReadWrite && !access.owner.empty()) {
        // Joining a group does not help: only the owner (or root) reads and writes it.
        return german ? "nur " + access.owner + " darf es \xC3\xB6" + "ffnen (Modus " + mode +
                            ", Gruppe " + access.group + ")"
                      : "only " + access.owner + " may open it (mode " + mode + ", group " +
                            access.group + ")";
    }
    return german ? "sein Modus " + mode + " erlaubt niemandem au\xC3\x9F" + "er root Lesen und " +
                        "Schreiben"
                  : "its mode " + mode + " lets nobody but root read and write it";
}

}  // namespace orva::cli
