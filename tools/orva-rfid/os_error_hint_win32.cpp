// SPDX-License-Identifier: MIT
#include <windows.h>

#include "tools/orva-rfid/os_error_hint.h"

namespace orva::cli {

std::string OsErrorHint(long code, const std::string&, Language language) {
    const bool german = language == Language::kGerman;
    switch (code) {
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            // A comm port opens for one program at a time.
            return german ? "ein anderes Programm belegt die Schnittstelle"
                          : "another program holds the port";
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return german ? "keine solche COM-Schnittstelle; 'orva-rfid scan' listet die "
                            "gefundenen Reader auf"
                          : "no such COM port; 'orva-rfid scan' lists the readers it finds";
        case ERROR_NOT_READY:
        case ERROR_BAD_COMMAND:
        case ERROR_GEN_FAILURE:
        case ERROR_DEVICE_REMOVED:
            return german ? "das Ger\xC3\xA4t ist nicht mehr da" : "the device has gone away";
        default:
            return "";
    }
}

}  // namespace orva::cli

namespace orva::cli {

std::string OpenTroubleOf(long code) {
    switch (code) {
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            // A comm port opens for one program at a time.
            return "busy";
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_NOT_READY:
        case ERROR_DEVICE_REMOVED:
            return "missing";
        case ERROR_INVALID_FUNCTION:
        case ERROR_NOT_SUPPORTED:
            return "not_a_serial_port";
        default:
            return "";
    }
}

// Windows gives a comm port no owner, group or mode.
bool DeviceAccessOf(const std::string&, DeviceAccess*) { return false; }

// A comm port opens for one program at a time: no other program reads it.
std::vector<DeviceHolder> OtherHolders(const std::string&) { return {}; }

}  // namespace orva::cli
