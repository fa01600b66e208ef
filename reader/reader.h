// SPDX-License-Identifier: MIT
//
// orva::Reader: the reader control for Linux programs. A Reader is opened on a device path
// ("/dev/ttyUSB0", a /dev/serial/by-id name, orva-rfid-sim's link) and runs each of the
// control's transactions as a member function that takes and returns std::string. Every call
// returns a Result: the control's code with its name and message, in English or German
// (UTF-8), and the operating system's reason when the port gave one (its errno, the text and
// the device).
//
// This header is the whole interface: it includes only the standard library and declares
// nothing outside namespace orva.
#pragma once

#include <memory>
#include <string>
#include <utility>

namespace orva {

// The language of a result's message.
enum class Language { kEnglish, kGerman };

// The outcome of one call: the control's result code (0 success, 1 to 22 failures), and on a
// failure the operating system's reason, when there is one.
class Result {
  public:
    bool Ok() const noexcept { return m_code == 0; }
    explicit operator bool() const noexcept { return Ok(); }

    // The control's result code and its symbolic name ("RFID_OK", "RFID_E_NOTAG").
    int Code() const noexcept { return m_code; }
    const std::string& Name() const noexcept { return m_name; }
    // The control's message for the code ("No Tag availabel", "Kein Tag vorhanden"), UTF-8.
    const std::string& Message(Language language = Language::kEnglish) const noexcept {
        return language == Language::kGerman ? m_german : m_english;
    }

    // The operating system's reason for a failure: errno of the open, read or write that failed
    // (0 when the port gave none), its text ("Permission denied") and the device it concerns.
    int OsErrorCode() const noexcept { return m_osErrorCode; }
    const std::string& OsErrorText() const noexcept { return m_osErrorText; }
    const std::string& Device() const noexcept { return m_device; }
    // A reason without an errno: another program takes the input of the device.
    bool InputTakenByAnother() const noexcept { return m_inputTaken; }
    bool HasOsReason() const noexcept { return m_osErrorCode != 0 || m_inputTaken; }

    // One line for a person: "Port not opened (10): /dev/ttyUSB0: Permission denied".
    std::string Describe(Language language = Language::kEnglish) const;

  protected:
    Result() = default;

  private:
    friend class Reader;

    int m_code = 0;
    std::string m_name;
    std::string m_english;
    std::string m_german;
    int m_osErrorCode = 0;
    std::string m_osErrorText;
    std::string m_device;
    bool m_inputTaken = false;
};

// A Result with what the call returns on success; on a failure the value is empty.
template <typename T>
class Outcome : public Result {
  public:
    const T& Value() const noexcept { return m_value; }
    const T& operator*() const noexcept { return m_value; }
    const T* operator->() const noexcept { return &m_value; }

  private:
    friend class Reader;
    Outcome(Result result, T value) : Result(std::move(result)), m_value(std::move(value)) {}

    T m_value;
};

// The reader's identity, as GetVersion reports it.
struct ReaderVersion {
    std::string manufacturer;
    std::string product;
    std::string version;
    std::string serial;
};

// A reader/writer on a serial device. Each transaction opens the device (9600 baud, 8N1,
// exclusively), talks to the reader and closes it again; continuous reading keeps it open from
// StartReading to StopReading. Numbers outside the range of the control's parameters
// (-32768..32767) are taken as the nearest end of that range, which the control then judges.
// One thread at a time may use a Reader; a moved-from Reader may only be destroyed or
// assigned to.
class Reader {
  public:
    explicit Reader(std::string device);
    ~Reader();
    Reader(Reader&&) noexcept;
    Reader& operator=(Reader&&) noexcept;
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // The device this reader opens.
    const std::string& Device() const noexcept;

    // Tag type 0 (pages 0 to 31) or 1 (pages 0 to 15); false, and the type unchanged, for any
    // other number.
    bool SetTagType(int tagType);
    // The number of equal reply lines that a read takes (5 unless set).
    void SetReadCount(int readCount);

    // The 16 hex digits of `page`: read once, or waiting up to `timeoutSeconds` for a tag.
    Outcome<std::string> ReadPage(int page);
    Outcome<std::string> ReadPageWait(int page, int timeoutSeconds);
    // Writes 16 hex digits to `page` and verifies them by reading them back.
    Result WritePage(int page, const std::string& data);
    // Presents password `number` (0 or 1) to the tag (tag type 0 only).
    Result Login(int number, const std::string& password);
    Outcome<ReaderVersion> Version();
    Result Reset();

    // Continuous reading of `page`: StartReading keeps the device open and starts the
    // reader's stream; each NextPage takes the next delivery: only data different from the
    // last delivery (`onlyDifferent`; code 21 for equal data), or at most one delivery every
    // `pauseSeconds` (code 22 before the interval has elapsed). StopReading ends it and closes
    // the device; so does the destructor.
    Result StartReading(int page, bool onlyDifferent, int pauseSeconds);
    Outcome<std::string> NextPage();
    void StopReading();

  private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace orva
