// SPDX-License-Identifier: MIT
// list: the serial devices as the system describes them, none of them opened.
#include <cstdlib>
#include <string>

#include "tools/orva-rfid/commands.h"
#include "tools/orva-rfid/serial_devices.h"

namespace orva::cli {

namespace {

// Reports serial devices, one result for each that ListDevices returns. RunList hands every device
// to the output in two forms, a JSON record from JsonOf and a line of text from TextOf. KindText
// words the kind for people, while DeviceKindName gives the fixed identifier for JSON. Both forms
// leave out details that are empty.
const char* KindText(DeviceKind kind) {
    switch (kind) {
        case DeviceKind::kUsb:
            return "USB";
        case DeviceKind::kSerial:
            return "serial port";
        case DeviceKind::kPseudoTerminal:
            return "pseudo-terminal";
        case DeviceKind::kOther:
            return "not a serial device the system knows";
        case DeviceKind::kMissing:
            break;
    }
    return "missing";
}

Record JsonOf(const SerialDevice& d) {
    Record record("list");
    record.Add("device", d.device);
    // An unknown detail leaves its key out of the record, so a reader of the JSON never meets
    // these keys with an empty string.
    const auto optional = [&record](const char* key, const std::string& value) {
        if (!value.empty()) record.Add(key, value);
    };
    optional("target", d.target);
    record.Add("kind", DeviceKindName(d.kind));
    optional("by_id", d.byId);
    optional("usb_vendor", d.usbVendor);
    optional("usb_product", d.usbProduct);
    optional("usb_serial", d.usbSerial);
    optional("driver", d.driver);
    optional("owner", d.access.owner);
    optional("group", d.access.group);
    // An empty owner means that the access is not known. The mode would then still be its default
    // 0, which would read as a device with no permissions at all.
    if (!d.access.owner.empty()) record.Add("mode", ModeText(d.access.mode));
    record.AddFlag("may_open", d.mayOpen);
    optional("hint", d.hint);
    return record;
}

// "/tmp/rfid -> /dev/pts/3: pseudo-terminal, root:tty 0620, may open".
std::string TextOf(const SerialDevice& d) {
    std::string text = Printable(d.device);
    if (!d.target.empty()) text += " -> " + Printable(d.target);
    text += std::string(": ") + KindText(d.kind);
    if (!d.usbVendor.empty()) text += " " + Printable(d.usbVendor + ":" + d.usbProduct);
    if (!d.usbSerial.empty()) text += " serial " + Printable(d.usbSerial);
    if (!d.driver.empty()) text += ", driver " + Printable(d.driver);
    if (!d.byId.empty()) text += ", " + Printable(d.byId);
    if (!d.access.owner.empty()) {
        text +=
            ", " + Printable(d.access.owner + ":" + d.access.group) + " " + ModeText(d.access.mode);
    }
    // For a missing device the text says nothing about opening, whereas the JSON record carries
    // may_open for each kind.
    if (d.kind != DeviceKind::kMissing) text += d.mayOpen ? ", may open" : ", may not open";
    if (!d.hint.empty()) text += " \xE2\x80\x94 " + d.hint;  // an em dash
    return text;
}

}  // namespace

const char* DeviceKindName(DeviceKind kind) {
    switch (kind) {
        case DeviceKind::kUsb:
            return "usb";
        case DeviceKind::kSerial:
            return "serial";
        case DeviceKind::kPseudoTerminal:
            return "pseudo_terminal";
        case DeviceKind::kOther:
            return "other";
        case DeviceKind::kMissing:
            // Leaves the switch for the return below it, which also answers a value outside the
            // enumerators.
            break;
    }
    return "missing";
}

int RunList(const Options& options, Output& out) {
    const std::vector<SerialDevice> devices =
        ListDevices(options.devices, std::getenv(kPortVariable), options.language);
    for (const SerialDevice& device : devices) out.Result(JsonOf(device), TextOf(device));
    // With --json an empty list prints no notice. Finding nothing, or a device that is missing, is
    // still a success.
    if (devices.empty() && !out.json()) out.Event(Record(), "no serial devices found");
    return RFID_OK;
}

}  // namespace orva::cli
