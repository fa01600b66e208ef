// SPDX-License-Identifier: MIT
// The child-process helper of the test programs, with the shell as the child.

#include "tests/support/child_process.h"

#include <signal.h>

#include <gtest/gtest.h>
#include <string>

namespace orva::testing {
namespace {

// Drives ChildProcess with small shell scripts and judges it by the output and exit status that
// come back. Each test starts its own child and ends it through Wait, where a limit of 10000 ms
// only bounds a hang.
const char kShell[] = "/bin/sh";

TEST(ChildProcessTest, ArgumentsEnvironmentAndStandardStreamsReachTheChild) {
    // The word "sh" becomes $0, so "first argument" is $1. The count of 1 from grep shows that
    // HOME was replaced, not added a second time.
    ChildProcess child(kShell,
                       {"-c",
                        "echo \"$1 $ORVA_CHILD_VALUE\"; env | grep -c '^HOME='; echo \"$HOME\"; "
                        "cat; echo complaint >&2; exit 3",
                        "sh", "first argument"},
                       {{"ORVA_CHILD_VALUE=from the test", "HOME=/orva-home"}});
    ASSERT_TRUE(child.Started());
    EXPECT_TRUE(child.Write("line one\nline two"));
    // cat reads until its input ends; without this call Wait would reach its deadline and give -1.
    child.CloseStdin();
    EXPECT_EQ(child.Wait(10000), 3);
    EXPECT_EQ(child.Out(), "first argument from the test\n1\n/orva-home\nline one\nline two");
    EXPECT_EQ(child.Err(), "complaint\n");
    EXPECT_FALSE(child.Running());
}

TEST(ChildProcessTest, TerminalCarriesStandardInputAndError) {
    ChildProcess child(kShell,
                       {"-c",
                        "test -t 0 && test -t 2 && ! test -t 1 || exit 9; read line; "
                        "echo \"typed $line\"; echo shown >&2"},
                       {{}, ChildProcess::Terminal::kStdinAndStderr});
    // The newline completes the line for read. The terminal also echoes what is typed, so Err
    // holds more than the script wrote.
    EXPECT_TRUE(child.Write("abc\n"));
    EXPECT_EQ(child.Wait(10000), 0);
    EXPECT_EQ(child.Out(), "typed abc\n");
    // The terminal ends the lines of standard error with CR LF.
    EXPECT_NE(child.Err().find("shown\r\n"), std::string::npos) << child.Err();
}

TEST(ChildProcessTest, SignalOrDeadlineEndsAChildThatKeepsRunning) {
    for (const bool bySignal : {true, false}) {
        SCOPED_TRACE(bySignal ? "signal" : "deadline");
        // exec puts sleep in the shell's place, so the signal hits the process that holds the
        // pipes.
        ChildProcess child(kShell, {"-c", "echo ready; exec sleep 60"});
        ASSERT_TRUE(child.WaitUntil([&] { return child.Out() == "ready\n"; }, 10000));
        EXPECT_TRUE(child.Running());
        if (bySignal) child.Signal(SIGTERM);
        // Both passes end by a signal, SIGTERM or the SIGKILL Wait sends after 100 ms, hence -1.
        EXPECT_EQ(child.Wait(bySignal ? 10000 : 100), -1);
        EXPECT_FALSE(child.Running());
        EXPECT_LT(child.Seconds(), 30.0);
    }
}

TEST(ChildProcessTest, WritingToAnEndedChildFailsWithoutEndingTheTest) {
    ChildProcess child(kShell, {"-c", "exit 0"});
    EXPECT_EQ(child.Wait(10000), 0);
    // Wait leaves the pipe's write end open, so this reaches write and fails there with EPIPE.
    EXPECT_FALSE(child.Write("nobody reads this\n"));
}

TEST(ChildProcessTest, AProgramThatCannotStartExitsWith127) {
    ChildProcess child("/nonexistent/orva-program", {});
    // The fork itself succeeds, so the failure shows as an exit status.
    EXPECT_EQ(child.Wait(10000), 127);
}

}  // namespace
}  // namespace orva::testing
