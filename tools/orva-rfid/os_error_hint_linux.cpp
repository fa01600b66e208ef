#include <cerrno>

#include "tools/orva-rfid/os_error_hint.h"

namespace orva::cli {

std::string OsErrorHint(long code, Language language) {
    const bool german = language == Language::kGerman;
    switch (code) {
        case EACCES:
        case EPERM:
            // Serial devices belong to root and the group dialout, which may read and write.
            return german ? "den eigenen Benutzer in die Gruppe 'dialout' aufnehmen und neu "
                            "anmelden"
                          : "add your user to the 'dialout' group and log in again";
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

}  // namespace orva::cli
