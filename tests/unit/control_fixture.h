// A control on the scripted platform.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "ORVA_RFIDCtrl.h"
#include "comm_fake.h"
#include "framework.h"
#include "host_string.h"

class ControlTest : public ::testing::Test {
protected:
    // A reader that answers a command with count copies of a line, streaming
    // until the stop string, as a real reader does.
    void AnswerWith(const std::string& command, const std::string& line, int count = 50,
                    double intervalMs = 5.0) {
        auto previous = fake.onWrite;
        fake.onWrite = [this, previous, command, line, count, intervalMs](const std::string& w) {
            if (w == command) fake.StreamLines(line, count, 1.0, intervalMs);
            if (previous) previous(w);
        };
    }
    // The stop string ends a stream: what was not read yet is gone.
    void StopStreamOnSpace() {
        auto previous = fake.onWrite;
        fake.onWrite = [this, previous](const std::string& w) {
            if (w == " ") fake.ClearInput();
            if (previous) previous(w);
        };
    }
    // Everything written after the preamble's wake-up string.
    std::string Commands() const {
        std::string all;
        for (const auto& w : fake.writes) all += w.bytes;
        return all;
    }

    FakeCommPlatform fake;
    CORVA_RFIDCtrl control{fake};
};
