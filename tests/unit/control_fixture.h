// SPDX-License-Identifier: MIT
// A control on the scripted platform.
#pragma once

#include <gtest/gtest.h>
#include <string>

#include "control/ORVA_RFIDCtrl.h"
#include "framework/common/host_string.h"
#include "framework/framework.h"
#include "tests/support/comm_fake.h"

namespace orva {

class ControlTest : public ::testing::Test {
  protected:
    // A reader that answers a command with a stream of count copies of a
    // line, intervalMs apart.
    void AnswerWith(const std::string& command, const std::string& line, int count = 50,
                    double intervalMs = 5.0) {
        auto previous = m_fake.onWrite;
        m_fake.onWrite = [this, previous, command, line, count, intervalMs](const std::string& w) {
            if (w == command) m_fake.StreamLines(line, count, 1.0, intervalMs);
            if (previous) previous(w);
        };
    }

    FakeCommPlatform m_fake;
    CORVA_RFIDCtrl m_control{m_fake};
};

}  // namespace orva
