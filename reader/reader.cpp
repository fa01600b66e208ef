// SPDX-License-Identifier: MIT
//
// orva::Reader over the one control: each member function is one call of CORVA_RFIDCtrl on
// a LinuxCommPlatform whose port 1 is the reader's device, and its result is the control's
// code and messages with the platform's reason for a failure.
#include "reader/reader.h"

#include <climits>

#include "control/ORVA_RFIDCtrl.h"
#include "framework/common/host_string.h"
#include "serial/comm_linux.h"

namespace orva {

namespace {

// The control's only port: the platform maps it onto the reader's device.
constexpr short kPort = 1;

// A number as the control's short parameters take it: out of range, the nearest end.
short ToShort(int value) {
    if (value < SHRT_MIN) return SHRT_MIN;
    if (value > SHRT_MAX) return SHRT_MAX;
    return static_cast<short>(value);
}

}  // namespace

std::string Result::Describe(Language language) const {
    std::string line = Message(language) + " (" + std::to_string(m_code) + ")";
    if (m_inputTaken) {
        line += language == Language::kGerman ? ": ein anderes Programm liest "
                                              : ": another program is reading ";
        line += m_device;
    } else if (m_osErrorCode != 0) {
        line += ": ";
        if (!m_device.empty()) line += m_device + ": ";
        line += m_osErrorText;
    }
    return line;
}

struct Reader::Impl {
    explicit Impl(std::string path) : device(std::move(path)) { platform.MapPort(kPort, device); }

    // The control's code as a Result: its messages as the control gives them, and the
    // platform's reason when the call failed.
    Result Judge(short code) {
        Result result;
        result.m_code = code;
        const char* name = ErrorCodeName(code);
        result.m_name = name != nullptr ? name : "";
        HostString message;
        control.GetErrorMsgEng(message.Out());
        result.m_english = message.Utf8();
        control.GetErrorMsgGer(message.Out());
        result.m_german = message.Utf8();
        if (code != RFID_OK) {
            const OsError os = platform.LastOsError();
            result.m_osErrorCode = static_cast<int>(os.code);
            if (os.code != 0) result.m_osErrorText = orva::OsErrorText(os.code);
            result.m_inputTaken = os.takenByAnother;
            if (os.code != 0 || os.takenByAnother) result.m_device = os.device;
        }
        return result;
    }

    // A Result with the string the control returned; empty on a failure.
    Outcome<std::string> WithText(short code, const HostString& text) {
        return Outcome<std::string>(Judge(code), code == RFID_OK ? text.Utf8() : std::string());
    }

    std::string device;
    LinuxCommPlatform platform;
    // After the platform, which it talks through.
    CORVA_RFIDCtrl control{platform};
};

Reader::Reader(std::string device) : m_impl(std::make_unique<Impl>(std::move(device))) {}
Reader::~Reader() = default;
Reader::Reader(Reader&&) noexcept = default;
Reader& Reader::operator=(Reader&&) noexcept = default;

const std::string& Reader::Device() const noexcept { return m_impl->device; }

bool Reader::SetTagType(int tagType) { return m_impl->control.SetTagType(ToShort(tagType)); }

void Reader::SetReadCount(int readCount) { m_impl->control.SetReadCount(ToShort(readCount)); }

Outcome<std::string> Reader::ReadPage(int page) {
    HostString data;
    const short code = m_impl->control.ReadPageOnce(kPort, ToShort(page), data.Out());
    return m_impl->WithText(code, data);
}

Outcome<std::string> Reader::ReadPageWait(int page, int timeoutSeconds) {
    HostString data;
    const short code =
        m_impl->control.ReadPageWait(kPort, ToShort(page), data.Out(), ToShort(timeoutSeconds));
    return m_impl->WithText(code, data);
}

Result Reader::WritePage(int page, const std::string& data) {
    return m_impl->Judge(m_impl->control.WritePage(kPort, ToShort(page), data.c_str()));
}

Result Reader::Login(int number, const std::string& password) {
    return m_impl->Judge(m_impl->control.Login(kPort, ToShort(number), password.c_str()));
}

Outcome<ReaderVersion> Reader::Version() {
    HostString manufacturer, product, version, serial;
    const short code = m_impl->control.GetVersion(kPort, manufacturer.Out(), product.Out(),
                                                  version.Out(), serial.Out());
    ReaderVersion identity;
    if (code == RFID_OK) {
        identity = {manufacturer.Utf8(), product.Utf8(), version.Utf8(), serial.Utf8()};
    }
    return Outcome<ReaderVersion>(m_impl->Judge(code), std::move(identity));
}

Result Reader::Reset() { return m_impl->Judge(m_impl->control.Reset(kPort)); }

Result Reader::StartReading(int page, bool onlyDifferent, int pauseSeconds) {
    return m_impl->Judge(m_impl->control.InitReader(
        kPort, ToShort(page), onlyDifferent ? TRUE : FALSE, ToShort(pauseSeconds)));
}

Outcome<std::string> Reader::NextPage() {
    HostString data;
    const short code = m_impl->control.ReadPage(data.Out());
    return m_impl->WithText(code, data);
}

void Reader::StopReading() { m_impl->control.CloseReader(); }

}  // namespace orva
