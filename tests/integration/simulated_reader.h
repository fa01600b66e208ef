// SPDX-License-Identifier: MIT
// A control whose port 1 is a simulated reader on a pseudo-terminal.
#pragma once

#include <chrono>
#include <gtest/gtest.h>
#include <string>

#include "control/ORVA_RFIDCtrl.h"
#include "framework/common/host_string.h"
#include "framework/framework.h"
#include "serial/comm_linux.h"
#include "simulator/reader_simulator.h"

namespace orva {

// Gives each test a simulated reader of its own and maps port 1 of the test's platform to its
// device path, so a control that opens port 1 talks to the simulator. A later StartReader call
// replaces the reader and maps port 1 again.
class SimulatedReaderTest : public ::testing::Test {
  protected:
    void SetUp() override { StartReader(orva::sim::Options()); }

    void StartReader(orva::sim::Options options) {
        m_reader = std::make_unique<orva::sim::ReaderSimulator>(std::move(options));
        std::string error;
        ASSERT_TRUE(m_reader->Start(&error)) << error;
        m_platform.MapPort(1, m_reader->DevicePath());
    }

    static double MsSince(std::chrono::steady_clock::time_point start) {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    }

    std::unique_ptr<orva::sim::ReaderSimulator> m_reader;
    LinuxCommPlatform m_platform;
    // Declared after the platform it refers to, so it is destroyed before it.
    CORVA_RFIDCtrl m_control{m_platform};
};

}  // namespace orva
