// SPDX-License-Identifier: MIT
#include "simulator/reader_model.h"

#include <cctype>

namespace orva::sim {

namespace {

// Turns a received command line into the reply bytes of a simulated reader. OnLine strips the CR
// LF, lets a status fault override the answer, and otherwise hands the command to Execute, which
// picks a handler. A stream command sets the stream state and returns the first line; the owner
// then calls NextStreamLine for each later one until a space, the clients' departure or another
// command ends the stream. Reply adds the line end and applies the faults that affect whole lines.
constexpr char kDigits[] = "0123456789ABCDEF";
constexpr size_t kOverlongLength = 300;

// Value of the two hexadecimal digits (either case) at `pos`, or -1.
int HexByte(const std::string& text, size_t pos) {
    if (pos + 2 > text.size()) return -1;
    int value = 0;
    for (size_t i = pos; i < pos + 2; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!std::isxdigit(c)) return -1;
        // "2F" gives 2 * 16 + 15 = 47.
        value = value * 16 + (std::isdigit(c) ? c - '0' : std::toupper(c) - 'A' + 10);
    }
    return value;
}

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

std::string PageField(int page) {
    // Page 26 gives "1A"; bits above the low eight are dropped.
    return std::string{kDigits[(page >> 4) & 0xF], kDigits[page & 0xF]};
}

// Another hexadecimal digit of the same case.
char OtherDigit(char c) {
    switch (c) {
        case '0':
            return '1';
        case 'f':
            return 'e';
        case 'F':
            return 'E';
        default:
            return '0';
    }
}

}  // namespace

ReaderModel::ReaderModel(std::string versionLine, uint32_t seed)
    : m_version(std::move(versionLine)), m_rng(seed) {}

void ReaderModel::OnSpace() {
    if (m_fault != Fault::kIgnoreStop) m_streaming = false;
}

void ReaderModel::OnClientGone() {
    if (m_fault != Fault::kIgnoreStop) m_streaming = false;
}

std::string ReaderModel::OnLine(const std::string& received) {
    // Any command line ends a stream that is still running, also one that ignored the stop string.
    m_streaming = false;
    const bool framed =
        received.size() >= 2 && received.compare(received.size() - 2, 2, "\r\n") == 0;
    // A line without CR LF becomes an empty command, so it cannot start a stream below.
    const std::string command = framed ? received.substr(0, received.size() - 2) : std::string();
    const char status = StatusFaultLetter();
    if (status != 0) {
        if (command.compare(0, 3, "R02") == 0 || command.compare(0, 3, "R03") == 0) {
            m_streaming = true;
            // The frame is not checked here, so the page may be -1. StreamText returns the status
            // letter before it looks at the page.
            m_streamPage = HexByte(command, 3);
            m_streamLines = 0;
            return NextStreamLine();
        }
        return Reply(std::string(1, status));
    }
    // Tested after the status faults, which answer even an unframed line.
    if (!framed) return Reply("F");
    return Execute(command);
}

std::string ReaderModel::Execute(const std::string& command) {
    if (command.compare(0, 3, "R02") == 0 || command.compare(0, 3, "R03") == 0) {
        return StartStream(command);
    }
    if (!command.empty() && command[0] == 'W') return Write(command);
    if (!command.empty() && command[0] == 'L') return Login(command);
    if (command == "V") return Reply(m_version);
    if (command == "Z") return Reply("Z");
    return Reply("F");
}

std::string ReaderModel::StartStream(const std::string& command) {
    // "R02" or "R03", then the page field twice.
    const int page = HexByte(command, 3);
    // "R020505" passes with 7 characters and page 5 twice; "R020506" is refused. The fields are
    // compared as numbers, so "0a" matches "0A".
    if (command.size() != 7 || page < 0 || HexByte(command, 5) != page) return Reply("F");
    // The page is not checked against the tag here: StreamText does that for each line, so an
    // invalid page still starts a stream, one of "F" lines.
    m_streaming = true;
    m_streamPage = page;
    m_streamLines = 0;
    return NextStreamLine();
}

std::string ReaderModel::Write(const std::string& command) {
    // "W", the page field, 16 data digits.
    const int page = HexByte(command, 1);
    // One letter, two page digits and 16 data digits make 19 characters.
    if (command.size() != 19 || page < 0 || !IsHexData(command.substr(3))) return Reply("F");
    // Must precede the page check, which reads the tag.
    if (!m_tag) return Reply("N");
    if (!m_tag->IsValidPage(page)) return Reply("F");
    // The digits keep the case they were received in.
    m_tag->pages[page] = command.substr(3);
    return Reply("W");
}

std::string ReaderModel::Login(const std::string& command) {
    // "L", the password number 00 or 01, 16 password digits.
    const int number = HexByte(command, 1);
    // HexByte's -1 for bad digits also fails the number test, so only 0 and 1 index the passwords.
    if (command.size() != 19 || (number != 0 && number != 1) || !IsHexData(command.substr(3))) {
        return Reply("F");
    }
    if (!m_tag) return Reply("N");
    return Reply(EqualIgnoringCase(m_tag->passwords[number], command.substr(3)) ? "L" : "P");
}

std::string ReaderModel::NextStreamLine() {
    if (!m_streaming) return std::string();
    std::string line = Reply(StreamText());
    // Counted after the line is built, so the first line of a stream is number 0.
    ++m_streamLines;
    return line;
}

std::string ReaderModel::StreamText() {
    const char status = StatusFaultLetter();
    if (status != 0) return std::string(1, status);
    if (!m_tag) return "N";
    if (!m_tag->IsValidPage(m_streamPage)) return "F";
    return DataLine(m_streamPage);
}

std::string ReaderModel::DataLine(int page) {
    // A copy, so that the faults below never alter the tag itself.
    std::string data = m_tag->pages[page];
    // A page without exactly 16 characters reads as zeros, which also keeps data[15] in range.
    if (data.size() != 16) data.assign(16, '0');
    if (m_fault == Fault::kLowercase) {
        for (char& c : data) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (m_fault == Fault::kDiffering && m_streamLines % 2 == 1) data[15] = OtherDigit(data[15]);
    // The echo wraps: page 31 is reported as page 0.
    const int echo = m_fault == Fault::kWrongPage ? (page + 1) % 32 : page;
    return TagTypeLetter(m_tag->type) + PageField(echo) + data;
}

std::string ReaderModel::Reply(const std::string& text) {
    switch (m_fault) {
        case Fault::kSilence:
            // No bytes at all, not even a line end.
            return std::string();
        case Fault::kGarbage:
            return Garbage();
        case Fault::kOverlong: {
            std::string line = text;
            line.resize(kOverlongLength, '0');
            return line + "\r\n";
        }
        case Fault::kNoCrLf:
            return text;
        default:
            return text + "\r\n";
    }
}

std::string ReaderModel::Garbage() {
    // Bytes above 0x7F never occur in the protocol; the line still ends with CR LF so that the
    // host meets a complete line it cannot make sense of.
    std::uniform_int_distribution<int> length(1, 40);
    // Drawn as int because the standard distribution does not accept character types.
    std::uniform_int_distribution<int> byte(0x80, 0xFF);
    std::string line(static_cast<size_t>(length(m_rng)), '\0');
    for (char& c : line) c = static_cast<char>(byte(m_rng));
    return line + "\r\n";
}

char ReaderModel::StatusFaultLetter() const {
    switch (m_fault) {
        case Fault::kStatusN:
            return 'N';
        case Fault::kStatusF:
            return 'F';
        case Fault::kStatusP:
            return 'P';
        default:
            // Zero means that no status fault is set, and callers go on to the normal answer.
            return 0;
    }
}

}  // namespace orva::sim
