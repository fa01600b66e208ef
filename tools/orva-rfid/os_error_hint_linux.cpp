// SPDX-License-Identifier: MIT
#include <dirent.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

#include "tools/orva-rfid/os_error_hint.h"

namespace orva::cli {

namespace {

// Explains why a device could not be opened and who is involved. An errno becomes either a hint in
// the user's language (OsErrorHint) or a fixed word (OpenTroubleOf). For a refused permission the
// hint is built from the device's owner, group and mode, which DeviceAccessOf reads with stat.
// OtherHolders searches /proc for processes that have the device open. The functions share no
// state, and each call looks at the system afresh.
std::string UserName(uid_t uid) {
    std::vector<char> buffer(4096);
    passwd entry{};
    passwd* found = nullptr;
    // A return of 0 alone does not mean success: an unknown id also gives 0, but leaves `found`
    // null. The name points into `buffer`, so it is copied into the returned string before the
    // buffer goes.
    if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
        return found->pw_name;
    }
    return std::to_string(uid);
}

std::string GroupName(gid_t gid) {
    std::vector<char> buffer(4096);
    group entry{};
    group* found = nullptr;
    if (getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
        return found->gr_name;
    }
    return std::to_string(gid);
}

}  // namespace

bool DeviceAccessOf(const std::string& path, DeviceAccess* access) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return false;
    access->owner = UserName(info.st_uid);
    access->group = GroupName(info.st_gid);
    // Drops the file type from st_mode: a character device with 020660 gives 0660. The set-id and
    // sticky bits stay.
    access->mode = info.st_mode & 07777;
    return true;
}

std::string OsErrorHint(long code, const std::string& device, Language language) {
    const bool german = language == Language::kGerman;
    switch (code) {
        case EACCES:
        case EPERM: {
            DeviceAccess access;
            // Without the device's access, as when stat fails on the path, the general advice
            // below is given instead.
            if (DeviceAccessOf(device, &access)) return PermissionHint(access, language);
            // Serial devices belong to root and the group dialout, which may read and write.
            return german ? "den eigenen Benutzer in die Gruppe 'dialout' aufnehmen und neu "
                            "anmelden"
                          : "add your user to the 'dialout' group and log in again";
        }
        case ENOENT:
        case ENODEV:
        case ENXIO:
            return german ? "'orva-rfid scan' listet die gefundenen Reader auf"
                          : "'orva-rfid scan' lists the readers it finds";
        case EBUSY:
            // The exclusive open: another program's open (TIOCEXCL) or lock (flock).
            return german ? "ein anderes Programm belegt die Schnittstelle"
                          : "another program holds the port";
        case ENOTTY:
            return german ? "das Ger\xC3\xA4t ist keine serielle Schnittstelle"
                          : "the device is not a serial port";
        case EIO:
            return german ? "das Ger\xC3\xA4t ist nicht mehr da oder hat keine serielle Leitung"
                          : "the device has gone away or has no serial line behind it";
        default:
            return "";
    }
}

std::string OpenTroubleOf(long code) {
    switch (code) {
        case EBUSY:
            return "busy";
        case EACCES:
        case EPERM:
            return "permission";
        case ENOENT:
        case ENODEV:
        case ENXIO:
        // An I/O error counts as missing here, in line with the hint that the device has gone
        // away.
        case EIO:
            return "missing";
        case ENOTTY:
        case EINVAL:
            return "not_a_serial_port";
        default:
            return "";
    }
}

}  // namespace orva::cli

namespace orva::cli {

std::vector<DeviceHolder> OtherHolders(const std::string& device) {
    std::vector<DeviceHolder> holders;
    struct stat wanted {};
    // Holders are matched by device number, which has a meaning for device files only, so any path
    // that is not a character device gives an empty list.
    if (::stat(device.c_str(), &wanted) != 0 || !S_ISCHR(wanted.st_mode)) return holders;
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) return holders;
    const long self = static_cast<long>(::getpid());
    while (const dirent* entry = ::readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        // Keeps the entries whose whole name is a number, which are the processes: "self" has no
        // digits to convert, and "12ab" would stop at the "a". The tool's own process is left out.
        if (end == entry->d_name || *end != '\0' || pid == self) continue;
        const std::string fds = std::string("/proc/") + entry->d_name + "/fd";
        DIR* dir = ::opendir(fds.c_str());
        if (dir == nullptr) continue;  // gone, or another user's process
        bool holds = false;
        while (const dirent* fd = ::readdir(dir)) {
            struct stat open {};
            // stat follows the descriptor's link to the open file itself. Names with a leading dot
            // are the directory's own entries.
            if (fd->d_name[0] == '.' || ::stat((fds + "/" + fd->d_name).c_str(), &open) != 0)
                continue;
            // st_rdev identifies the device whatever path it was opened by, so a process that used
            // a symbolic link to it is found too.
            if (S_ISCHR(open.st_mode) && open.st_rdev == wanted.st_rdev) {
                holds = true;
                // One matching descriptor is enough, so a process is listed once even if it has
                // the device open several times.
                break;
            }
        }
        ::closedir(dir);
        if (!holds) continue;
        std::string name;
        std::ifstream comm(std::string("/proc/") + entry->d_name + "/comm");
        // The process may have ended since its descriptors were read; the name then stays empty
        // and is shown as "?".
        std::getline(comm, name);
        holders.push_back(DeviceHolder{name.empty() ? "?" : name, pid});
    }
    ::closedir(proc);
    // readdir promises no order, so sorting by pid keeps the list the same from run to run.
    std::sort(holders.begin(), holders.end(),
              [](const DeviceHolder& a, const DeviceHolder& b) { return a.pid < b.pid; });
    return holders;
}

}  // namespace orva::cli
