// A control whose port 1 is a simulated reader on a pseudo-terminal.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "ORVA_RFIDCtrl.h"
#include "comm_posix.h"
#include "framework.h"
#include "reader_simulator.h"

class HostString {
public:
    explicit HostString(const char* text = nullptr) {
        if (text != nullptr) SetSysString(&m_bstr, text);
    }
    ~HostString() { SysFreeString(m_bstr); }
    HostString(const HostString&) = delete;
    HostString& operator=(const HostString&) = delete;
    BSTR* operator&() { return &m_bstr; }
    std::string Utf8() const { return BstrToUtf8(m_bstr); }

private:
    BSTR m_bstr = nullptr;
};

class SimulatedReaderTest : public ::testing::Test {
protected:
    void SetUp() override { StartReader(orva::sim::Options()); }

    void StartReader(orva::sim::Options options) {
        reader = std::make_unique<orva::sim::ReaderSimulator>(std::move(options));
        std::string error;
        ASSERT_TRUE(reader->Start(&error)) << error;
        platform.MapPort(1, reader->DevicePath());
    }

    static double MsSince(std::chrono::steady_clock::time_point start) {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }

    std::unique_ptr<orva::sim::ReaderSimulator> reader;
    PosixCommPlatform platform;
    CORVA_RFIDCtrl control{platform};
};
