// SPDX-License-Identifier: MIT
#include "simulator/command_framer.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace orva::sim {
namespace {

struct FramingCase {
    const char* name;
    std::vector<std::string> chunks;  // as the reads deliver them
    std::vector<std::string> commands;
};

// gtest shows a case by its reads and the commands expected of them.
void PrintTo(const FramingCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(c.chunks) << " -> " << ::testing::PrintToString(c.commands);
}

class CommandFramerTest : public ::testing::TestWithParam<FramingCase> {};

// One framer takes the chunks in turn and appends to the same list, so a command cut between two
// reads must come out once and whole.
TEST_P(CommandFramerTest, SplitsBytesIntoCommands) {
    CommandFramer framer;
    std::vector<std::string> commands;
    for (const std::string& chunk : GetParam().chunks) {
        framer.Feed(chunk.data(), chunk.size(), &commands);
    }
    EXPECT_EQ(commands, GetParam().commands);
}

// A space at the start of a line is a command of its own, while one inside a line is part of it.
// Of the 70 characters without a line end, the first 64 come out as a command and the other 6
// yield none.
INSTANTIATE_TEST_SUITE_P(
    Inputs, CommandFramerTest,
    ::testing::Values(
        FramingCase{"wake_up_then_command", {" R020505\r\n"}, {" ", "R020505\r\n"}},
        FramingCase{"command_split_across_reads", {"R02", "0505\r", "\n"}, {"R020505\r\n"}},
        FramingCase{"stop_string_after_command", {"R020505\r\n "}, {"R020505\r\n", " "}},
        FramingCase{"space_inside_a_line_stays_in_it", {"W0 5\r\n"}, {"W0 5\r\n"}},
        FramingCase{"line_ended_by_lf_alone", {"V\nZ\r\n"}, {"V\n", "Z\r\n"}},
        FramingCase{"runaway_line_is_cut", {std::string(70, 'A')}, {std::string(64, 'A')}}),
    [](const auto& info) { return std::string(info.param.name); });

// Without the reset the space would fall inside the line begun by "W05", and one command "W05
// V\r\n" would come out instead of two.
TEST(CommandFramerResetTest, ForgetsAPartLine) {
    CommandFramer framer;
    std::vector<std::string> commands;
    framer.Feed("W05", 3, &commands);
    framer.Reset();
    framer.Feed(" V\r\n", 4, &commands);
    EXPECT_EQ(commands, (std::vector<std::string>{" ", "V\r\n"}));
}

}  // namespace
}  // namespace orva::sim
