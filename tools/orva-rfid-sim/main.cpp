// orva-rfid-sim: a simulated RFID reader/writer on a pseudo-terminal, for developing and testing
// host programs without the hardware.

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "simulator/reader_simulator.h"
#include "tools/orva-rfid-sim/usage.h"

namespace {

using orva::sim::kExitFailure;
using orva::sim::kExitUsage;

const std::string& Usage() {
    static const std::string text = orva::usage::HelpText(orva::sim::SimulatorUsage());
    return text;
}

int gSignalPipe[2] = {-1, -1};

void OnSignal(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] ssize_t written = write(gSignalPipe[1], &byte, 1);
    errno = saved;
}

int UsageError(const std::string& message) {
    std::fprintf(stderr, "orva-rfid-sim: %s\n%s", message.c_str(), Usage().c_str());
    return kExitUsage;
}

void Say(const std::string& text) {
    std::printf("orva-rfid-sim: %s\n", text.c_str());
    std::fflush(stdout);
}

// Carries out one control line from standard input; false for "quit".
bool Control(const std::string& line, orva::sim::ReaderSimulator* sim) {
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
        orva::sim::Fault fault;
        if (orva::sim::ParseFault(line.substr(6), &fault)) {
            sim->SetFault(fault);
            Say(std::string("fault ") + orva::sim::FaultName(fault));
        } else {
            Say("unknown fault: " + line.substr(6));
        }
    } else {
        Say("unknown control line: " + line + " (tag on|tag off|tag swap|fault NAME|quit)");
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    orva::sim::Options options;
    int tagType = 0;
    bool noTag = false;
    std::string passwords[2];
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool hasValue = false;
        const size_t equals = arg.find('=');
        if (arg.compare(0, 2, "--") == 0 && equals != std::string::npos) {
            value = arg.substr(equals + 1);
            arg.resize(equals);
            hasValue = true;
        }
        auto takeValue = [&]() -> bool {
            if (hasValue) return true;
            if (i + 1 >= argc) return false;
            value = argv[++i];
            return true;
        };
        if (arg == "-h" || arg == "--help") {
            std::fputs(Usage().c_str(), stdout);
            return 0;
        } else if (arg == "--no-tag" || arg == "--paced") {
            if (hasValue) return UsageError(arg + " takes no value");
            (arg == "--no-tag" ? noTag : options.paced) = true;
        } else if (arg == "--link" || arg == "--log" || arg == "--version-line" ||
                   arg == "--tag-type" || arg == "--fault" || arg == "--password0" ||
                   arg == "--password1" || arg == "--line-interval") {
            if (!takeValue()) return UsageError(arg + " needs a value");
            if (arg == "--link") {
                if (value.empty()) return UsageError("--link needs a path");
                options.linkPath = value;
            } else if (arg == "--log") {
                if (value.empty()) return UsageError("--log needs a file");
                options.logPath = value;
            } else if (arg == "--version-line") {
                options.version = value;
            } else if (arg == "--tag-type") {
                if (value != "0" && value != "1") return UsageError("--tag-type must be 0 or 1");
                tagType = value[0] - '0';
            } else if (arg == "--fault") {
                if (!orva::sim::ParseFault(value, &options.fault)) {
                    return UsageError("unknown fault: " + value);
                }
            } else if (arg == "--line-interval") {
                char* end = nullptr;
                const long ms = std::strtol(value.c_str(), &end, 10);
                if (value.empty() || *end != '\0' || ms < 1 || ms > 10000) {
                    return UsageError("--line-interval must be 1 to 10000 milliseconds");
                }
                options.lineIntervalMs = static_cast<int>(ms);
            } else {
                if (!orva::sim::IsHexData(value)) {
                    return UsageError(arg + " must be 16 hexadecimal digits");
                }
                passwords[arg == "--password1" ? 1 : 0] = value;
            }
        } else {
            return UsageError("unknown argument: " + arg);
        }
    }

    orva::sim::Tag tag = orva::sim::Tag::Default(tagType);
    for (int n = 0; n < 2; ++n) {
        if (!passwords[n].empty()) tag.passwords[n] = passwords[n];
    }
    options.tag = tag;
    options.tagPresent = !noTag;

    if (pipe(gSignalPipe) != 0) {
        std::perror("orva-rfid-sim: pipe");
        return kExitFailure;
    }
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);

    orva::sim::ReaderSimulator sim(options);
    std::string error;
    if (!sim.Start(&error)) {
        std::fprintf(stderr, "orva-rfid-sim: %s\n", error.c_str());
        return kExitFailure;
    }
    std::string banner = "reader on " + sim.DevicePath();
    if (!options.linkPath.empty()) banner += " (link " + options.linkPath + ")";
    Say(banner);

    bool readStdin = true;
    std::string pending;
    for (;;) {
        pollfd fds[2] = {{gSignalPipe[0], POLLIN, 0}, {readStdin ? 0 : -1, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[0].revents & POLLIN) break;
        if (fds[1].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) {
            char buffer[256];
            const ssize_t n = read(0, buffer, sizeof buffer);
            if (n <= 0) {
                if (n < 0 && errno == EINTR) continue;
                readStdin = false;  // end of input: keep running until signalled
                continue;
            }
            pending.append(buffer, static_cast<size_t>(n));
            size_t newline;
            bool quit = false;
            while (!quit && (newline = pending.find('\n')) != std::string::npos) {
                std::string line = pending.substr(0, newline);
                pending.erase(0, newline + 1);
                while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
                    line.pop_back();
                quit = !Control(line, &sim);
            }
            if (quit) break;
        }
    }
    sim.Stop();
    return 0;
}
