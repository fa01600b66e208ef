// SPDX-License-Identifier: MIT
#include "tools/orva-rfid-sim/run.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/orva-rfid-sim/usage.h"

namespace orva::sim {

namespace {

// SIGINT and SIGTERM write a byte into it; the loop of Serve waits for its read end.
int g_signalPipe[2] = {-1, -1};

void OnSignal(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] ssize_t written = write(g_signalPipe[1], &byte, 1);
    errno = saved;
}

bool CatchEndingSignals() {
    if (pipe(g_signalPipe) != 0) return false;
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);
    return true;
}

void Say(const std::string& text) {
    std::printf("orva-rfid-sim: %s\n", text.c_str());
    std::fflush(stdout);
}

// Carries out one control line from standard input; false for "quit".
bool Control(const std::string& line, ReaderSimulator* sim) {
    if (line.empty()) return true;
    if (line == "quit") return false;
    if (line == "tag on") {
        sim->ReinsertTag();
        Say("tag on");
    } else if (line == "tag off") {
        sim->RemoveTag();
        Say("tag off");
    } else if (line == "tag swap") {
        sim->SwapTag();
        Say("tag swapped");
    } else if (line.compare(0, 6, "fault ") == 0) {
        Fault fault;
        if (ParseFault(line.substr(6), &fault)) {
            sim->SetFault(fault);
            Say(std::string("fault ") + FaultName(fault));
        } else {
            Say("unknown fault: " + line.substr(6));
        }
    } else {
        Say("unknown control line: " + line + " (tag on|tag off|tag swap|fault NAME|quit)");
    }
    return true;
}

// Carries out the complete lines of `pending`, without their line ends and trailing blanks, and
// keeps the rest; false once a line was quit.
bool ControlLines(std::string* pending, ReaderSimulator* sim) {
    std::size_t newline;
    while ((newline = pending->find('\n')) != std::string::npos) {
        std::string line = pending->substr(0, newline);
        pending->erase(0, newline + 1);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (!Control(line, sim)) return false;
    }
    return true;
}

// Until a signal or quit.
void Serve(ReaderSimulator* sim) {
    bool readStdin = true;
    std::string pending;
    for (;;) {
        pollfd fds[2] = {{g_signalPipe[0], POLLIN, 0}, {readStdin ? 0 : -1, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[0].revents & POLLIN) return;
        if (!(fds[1].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) continue;
        char buffer[256];
        const ssize_t n = read(0, buffer, sizeof buffer);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            readStdin = false;  // end of input: keep running until signalled
            continue;
        }
        pending.append(buffer, static_cast<size_t>(n));
        if (!ControlLines(&pending, sim)) return;
    }
}

}  // namespace

int Run(const Options& options) {
    if (!CatchEndingSignals()) {
        std::perror("orva-rfid-sim: pipe");
        return kExitFailure;
    }
    ReaderSimulator sim(options);
    std::string error;
    if (!sim.Start(&error)) {
        std::fprintf(stderr, "orva-rfid-sim: %s\n", error.c_str());
        return kExitFailure;
    }
    std::string banner = "reader on " + sim.DevicePath();
    if (!options.linkPath.empty()) banner += " (link " + options.linkPath + ")";
    Say(banner);
    Serve(&sim);
    sim.Stop();
    return 0;
}

}  // namespace orva::sim
