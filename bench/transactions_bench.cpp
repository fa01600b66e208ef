// SPDX-License-Identifier: MIT
// The transaction benchmark: every transaction of the control against the
// simulated reader, paced at 9600 baud, on a pseudo-terminal.
//
// For each transaction it reports the wall time, the floor that time cannot
// go below, the overhead above that floor, and the CPU time of the calling
// thread (the control's own work; the simulator's thread is counted apart).
// Target: median overhead at most 1 ms and CPU at most 1 % of the wall time.
//
// Two floors are given:
//   line floor  every fixed pause, one drain time-out of quiet per drain, and
//               every byte sent and received at 10 bits a byte at 9600 baud,
//               summed.
//   floor       what this simulator on a pseudo-terminal allows at best: the
//               same pauses and drains, but the host's bytes reach the
//               simulator at once (a pseudo-terminal does not pace them), and
//               a reply of n bytes that the simulator paces back to back is
//               complete (n - 1) byte times after its first byte, which goes
//               out as soon as the command is in.
// The overhead is measured against the second, the stricter one: measured
// against the line floor it would hide some 10 ms behind bytes that the
// pseudo-terminal never paces.
//
// The Wire/ rows run the same bytes on the line with a minimal client (plain
// poll and read, no control): their overhead is what the simulator, the
// pseudo-terminal and the kernel's timers cost, so Transaction/X minus Wire/X
// is what the control itself adds.
//
// Run: build/native/bin/orva-rfid-bench [--benchmark_filter=REGEX]
// Names: Transaction/<method>, Wire/<method>, Parallel/ReadPageOnce/32.
#include <fcntl.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <sys/prctl.h>
#include <thread>
#include <vector>

#include "control/ORVA_RFIDCtrl.h"
#include "control/trace.h"
#include "framework/common/host_string.h"
#include "framework/framework.h"
#include "serial/comm_linux.h"
#include "serial/timing.h"
#include "simulator/reader_simulator.h"

namespace orva {
namespace {

using Clock = std::chrono::steady_clock;

// --- The line -------------------------------------------------------------

// 10 bits a byte (start, 8 data, stop) at 9600 baud.
constexpr double kByteMs = 10.0 * 1000.0 / 9600.0;
// The pauses and the drain's quiet (kDrainReadTimeoutMs) in the floors are the
// control's own, from serial/timing.h: the floors follow when they change.

constexpr short kPort = 1;
constexpr short kPage = 5;
constexpr short kReadCount = 5;
constexpr const char* kWriteData = "0123456789ABCDEF";
constexpr const char* kPassword0 = "0000000000000000";  // the simulated tag's password 0

// Bytes on the line.
constexpr int kWakeUp = 1;                       // " ", also the stop string
constexpr int kPageCommand = 9;                  // R02ppPP / R03ppPP, CR LF
constexpr int kDataLine = 19 + 2;                // letter, page, 16 digits, CR LF
constexpr int kStream = kReadCount * kDataLine;  // the lines one read takes
constexpr int kWriteCommand = 21;                // Wpp + 16 digits, CR LF
constexpr int kLoginCommand = 21;                // Lnn + 16 digits, CR LF
constexpr int kStatusReply = 3;                  // W / L / Z, CR LF
constexpr int kShortCommand = 3;                 // V or Z, CR LF
constexpr int kVersionReply = 13 + 2;

// A reply of n bytes paced back to back by the simulator: complete (n - 1)
// byte times after its first byte.
constexpr double SimReply(int bytes) { return (bytes - 1) * kByteMs; }

struct Floor {
    double line;  // pauses + drains + every byte both ways, summed
    double sim;   // the best this simulator on a pseudo-terminal allows
};

// The simulator's stream lines follow each other every lineIntervalMs (15 ms
// by default) but never before the line before has gone out in full; a data
// line takes 21 byte times = 21.9 ms, so the stream runs back to back and the
// interval adds nothing.
constexpr Floor kReadFloor = {
    kWakeUpPauseMs + kDrainReadTimeoutMs + (kWakeUp + kPageCommand + kStream + kWakeUp) * kByteMs,
    kWakeUpPauseMs + kDrainReadTimeoutMs + SimReply(kStream)};
// The "W" reply arrives within the write-reply pause; the verifying read follows.
constexpr Floor kWriteFloor = {
    kWakeUpPauseMs + kDrainReadTimeoutMs + kWriteReplyPauseMs +
        (kWakeUp + kWriteCommand + kStatusReply) * kByteMs + kReadFloor.line,
    kWakeUpPauseMs + kDrainReadTimeoutMs + kWriteReplyPauseMs + kReadFloor.sim};
constexpr Floor kLoginFloor = {
    kDrainReadTimeoutMs + (kWakeUp + kLoginCommand + kStatusReply) * kByteMs,
    kDrainReadTimeoutMs + SimReply(kStatusReply)};
constexpr Floor kVersionFloor = {
    kVersionPauseMs + kDrainReadTimeoutMs + (kWakeUp + kShortCommand + kVersionReply) * kByteMs,
    kVersionPauseMs + kDrainReadTimeoutMs + SimReply(kVersionReply)};
constexpr Floor kResetFloor = {(kShortCommand + kStatusReply) * kByteMs, SimReply(kStatusReply)};
constexpr Floor kInitFloor = {
    kWakeUpPauseMs + kDrainReadTimeoutMs + (kWakeUp + kPageCommand) * kByteMs,
    kWakeUpPauseMs + kDrainReadTimeoutMs};
// The first ReadPage after InitReader, timed from InitReader's return (right
// after the "R03" line went out): the five lines it reads.
constexpr Floor kReadPageFloor = {kStream * kByteMs, SimReply(kStream)};
constexpr Floor kCloseFloor = {0.0, 0.0};

// --- Measuring --------------------------------------------------------------

double CpuMs(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

struct Sample {
    double wallMs = 0;
    double cpuMs = 0;    // the calling thread: the control
    double otherMs = 0;  // the rest of the process: the simulator's threads
};

// Wall time and CPU time of one call on the calling thread.
class Meter {
  public:
    void Start() {
        m_process = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
        m_thread = CpuMs(CLOCK_THREAD_CPUTIME_ID);
        m_wall = Clock::now();
    }
    Sample Stop() const {
        const Clock::time_point wall = Clock::now();
        const double thread = CpuMs(CLOCK_THREAD_CPUTIME_ID);
        const double process = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
        Sample s;
        s.wallMs = std::chrono::duration<double, std::milli>(wall - m_wall).count();
        s.cpuMs = thread - m_thread;
        s.otherMs = (process - m_process) - s.cpuMs;
        return s;
    }

  private:
    Clock::time_point m_wall;
    double m_thread = 0;
    double m_process = 0;
};

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Max(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

constexpr double kOverheadTargetMs = 1.0;
constexpr double kCpuTargetPct = 1.0;

// One row of the summary printed after the run.
struct Row {
    std::string name;
    size_t n = 0;
    Floor floor{};
    double wallMed = 0;
    double overMed = 0;
    double overMax = 0;
    double cpuMsMed = 0;
    double cpuPctMed = 0;
    double cpuPctMax = 0;
    double otherMsMed = 0;  // < 0: not measured
    std::string note;
};

std::vector<Row>& Rows() {
    static std::vector<Row> rows;
    return rows;
}

Row Summarise(const std::string& name, const std::vector<Sample>& samples, Floor floor) {
    std::vector<double> wall, over, cpu, pct, other;
    for (const Sample& s : samples) {
        wall.push_back(s.wallMs);
        over.push_back(s.wallMs - floor.sim);
        cpu.push_back(s.cpuMs);
        pct.push_back(s.wallMs > 0 ? 100.0 * s.cpuMs / s.wallMs : 0);
        other.push_back(s.otherMs);
    }
    Row row;
    row.name = name;
    row.n = samples.size();
    row.floor = floor;
    row.wallMed = Median(wall);
    row.overMed = Median(over);
    row.overMax = Max(over);
    row.cpuMsMed = Median(cpu);
    row.cpuPctMed = Median(pct);
    row.cpuPctMax = Max(pct);
    row.otherMsMed = Median(other);
    return row;
}

void Publish(benchmark::State& state, const Row& row) {
    state.counters["wall_ms"] = row.wallMed;
    state.counters["floor_ms"] = row.floor.sim;
    state.counters["line_floor_ms"] = row.floor.line;
    state.counters["overhead_us"] = row.overMed * 1e3;
    state.counters["overhead_max_us"] = row.overMax * 1e3;
    state.counters["cpu_us"] = row.cpuMsMed * 1e3;
    state.counters["cpu_permille"] = row.cpuPctMed * 10;
    if (row.otherMsMed >= 0) state.counters["sim_cpu_us"] = row.otherMsMed * 1e3;
    Rows().push_back(row);
}

// --- The rig: simulated readers and the controls' platform ------------------

constexpr std::chrono::milliseconds kSettle(10);

// Simulated readers on ports 1 to n of one platform, paced like a real line.
class Rig {
  public:
    explicit Rig(int ports = 1) {
        for (int i = 0; i < ports; ++i) {
            orva::sim::Options options;
            options.paced = true;
            auto reader = std::make_unique<orva::sim::ReaderSimulator>(options);
            std::string error;
            if (!reader->Start(&error)) {
                m_error = "simulator: " + error;
                return;
            }
            platform.MapPort(static_cast<short>(kPort + i), reader->DevicePath());
            readers.push_back(std::move(reader));
        }
    }
    const std::string& Error() const { return m_error; }
    bool Ok() const { return m_error.empty(); }

    // Until the simulators have seen every host close the device, so that the
    // next transaction meets a reader with nothing left of the last one; then
    // a little more, so that the last byte the simulator sent has left the
    // line (it holds a reply back until then, as a real line would).
    void WaitIdle() {
        for (auto& reader : readers) reader->WaitForHostOpenCount(0, 2000);
        std::this_thread::sleep_for(kSettle);
    }

    LinuxCommPlatform platform;
    std::vector<std::unique_ptr<orva::sim::ReaderSimulator>> readers;

  private:
    std::string m_error;
};

// Runs `call` once per iteration between WaitIdle and timing; `call` returns
// the result code and fills the sample itself (it knows which part to time).
// With a trace, the control talks through a TracingCommPlatform that writes every line to a
// file, as ORVA_RFID_TRACE would have it; without one, straight to the platform.
enum class Trace { kOff, kOn };

template <typename Call>
void RunTransaction(benchmark::State& state, const char* name, Floor floor, Call call,
                    Trace trace = Trace::kOff) {
    Rig rig;
    if (!rig.Ok()) {
        state.SkipWithError(rig.Error().c_str());
        return;
    }
    TracingCommPlatform traced(rig.platform);
    const std::string tracePath = "/tmp/orva-rfid-bench-trace." + std::to_string(getpid());
    if (trace == Trace::kOn) {
        TraceSetting setting;
        setting.path = tracePath;
        traced.SetTrace(TraceWriter::For(setting));
    }
    CORVA_RFIDCtrl control(trace == Trace::kOn ? static_cast<CommPlatform&>(traced) : rig.platform);
    control.SetReadCount(kReadCount);
    Sample warmUp;
    if (short code = call(control, &warmUp); code != RFID_OK) {
        state.SkipWithError(("warm-up failed with code " + std::to_string(code)).c_str());
        return;
    }
    std::vector<Sample> samples;
    for (auto _ : state) {
        rig.WaitIdle();
        Sample s;
        const short code = call(control, &s);
        state.SetIterationTime(s.wallMs / 1e3);
        if (code != RFID_OK) {
            state.SkipWithError(("failed with code " + std::to_string(code)).c_str());
            return;
        }
        samples.push_back(s);
    }
    std::remove(tracePath.c_str());
    Publish(state, Summarise(name, samples, floor));
}

template <typename Body>
short Timed(Sample* sample, Body body) {
    Meter meter;
    meter.Start();
    const short code = body();
    *sample = meter.Stop();
    return code;
}

// --- The transactions -------------------------------------------------------

short CallReadPageOnce(CORVA_RFIDCtrl& c, Sample* s) {
    HostString page;
    return Timed(s, [&] { return c.ReadPageOnce(kPort, kPage, &page); });
}

short CallWritePage(CORVA_RFIDCtrl& c, Sample* s) {
    return Timed(s, [&] { return c.WritePage(kPort, kPage, kWriteData); });
}

short CallLogin(CORVA_RFIDCtrl& c, Sample* s) {
    return Timed(s, [&] { return c.Login(kPort, 0, kPassword0); });
}

short CallGetVersion(CORVA_RFIDCtrl& c, Sample* s) {
    HostString m, p, v, n;
    return Timed(s, [&] { return c.GetVersion(kPort, &m, &p, &v, &n); });
}

short CallReset(CORVA_RFIDCtrl& c, Sample* s) {
    return Timed(s, [&] { return c.Reset(kPort); });
}

void BM_ReadPageOnce(benchmark::State& state) {
    RunTransaction(state, "Transaction/ReadPageOnce", kReadFloor, CallReadPageOnce);
}

void BM_ReadPageWait(benchmark::State& state) {
    RunTransaction(state, "Transaction/ReadPageWait", kReadFloor, [](CORVA_RFIDCtrl& c, Sample* s) {
        HostString page;
        return Timed(s, [&] { return c.ReadPageWait(kPort, kPage, &page, 5); });
    });
}

void BM_WritePage(benchmark::State& state) {
    RunTransaction(state, "Transaction/WritePage", kWriteFloor, CallWritePage);
}

void BM_Login(benchmark::State& state) {
    RunTransaction(state, "Transaction/Login", kLoginFloor, CallLogin);
}

void BM_GetVersion(benchmark::State& state) {
    RunTransaction(state, "Transaction/GetVersion", kVersionFloor, CallGetVersion);
}

void BM_Reset(benchmark::State& state) {
    RunTransaction(state, "Transaction/Reset", kResetFloor, CallReset);
}

// The same transactions with the trace on: what a trace adds to a call.
void BM_TracedReadPageOnce(benchmark::State& state) {
    RunTransaction(state, "Traced/ReadPageOnce", kReadFloor, CallReadPageOnce, Trace::kOn);
}

void BM_TracedWritePage(benchmark::State& state) {
    RunTransaction(state, "Traced/WritePage", kWriteFloor, CallWritePage, Trace::kOn);
}

void BM_TracedLogin(benchmark::State& state) {
    RunTransaction(state, "Traced/Login", kLoginFloor, CallLogin, Trace::kOn);
}

void BM_TracedGetVersion(benchmark::State& state) {
    RunTransaction(state, "Traced/GetVersion", kVersionFloor, CallGetVersion, Trace::kOn);
}

void BM_TracedReset(benchmark::State& state) {
    RunTransaction(state, "Traced/Reset", kResetFloor, CallReset, Trace::kOn);
}

// Interval mode with no pause: the first valid read is delivered.
void BM_InitReader(benchmark::State& state) {
    RunTransaction(state, "Transaction/InitReader", kInitFloor, [](CORVA_RFIDCtrl& c, Sample* s) {
        const short code = Timed(s, [&] { return c.InitReader(kPort, kPage, FALSE, 0); });
        c.CloseReader();
        return code;
    });
}

void BM_ReadPage(benchmark::State& state) {
    RunTransaction(state, "Transaction/ReadPage", kReadPageFloor, [](CORVA_RFIDCtrl& c, Sample* s) {
        short code = c.InitReader(kPort, kPage, FALSE, 0);
        HostString page;
        if (code == RFID_OK) code = Timed(s, [&] { return c.ReadPage(&page); });
        c.CloseReader();
        return code;
    });
}

void BM_CloseReader(benchmark::State& state) {
    RunTransaction(state, "Transaction/CloseReader", kCloseFloor, [](CORVA_RFIDCtrl& c, Sample* s) {
        short code = c.InitReader(kPort, kPage, FALSE, 0);
        HostString page;
        if (code == RFID_OK) code = c.ReadPage(&page);
        const short closed = Timed(s, [&] {
            c.CloseReader();
            return static_cast<short>(RFID_OK);
        });
        return code != RFID_OK ? code : closed;
    });
}

// --- 32 controls on 32 ports at once ----------------------------------------

constexpr int kParallelPorts = 32;

using ControlSet = std::vector<std::unique_ptr<CORVA_RFIDCtrl>>;

// One round: every thread waits for the start, then makes its read; each
// control's time goes to samples, its result to codes.
void ReadOnEveryPortAtOnce(ControlSet& controls, std::vector<Sample>* samples,
                           std::vector<short>* codes) {
    std::mutex mutex;
    std::condition_variable cv;
    bool go = false;
    int ready = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < kParallelPorts; ++i) {
        threads.emplace_back([&, i] {
            {
                std::unique_lock<std::mutex> lock(mutex);
                ++ready;
                cv.notify_all();
                cv.wait(lock, [&] { return go; });
            }
            HostString page;
            (*codes)[i] = Timed(&(*samples)[i], [&] {
                return controls[i]->ReadPageOnce(static_cast<short>(kPort + i), kPage, &page);
            });
        });
    }
    {
        std::unique_lock<std::mutex> lock(mutex);
        cv.wait(lock, [&] { return ready == kParallelPorts; });
        go = true;
    }
    cv.notify_all();
    for (auto& t : threads) t.join();
}

// Each control's median, then the worst control; the note gives the figures
// over all reads.
Row WorstOfTheControls(const std::vector<std::vector<Sample>>& perPort) {
    Row worst;
    worst.name = "Parallel/ReadPageOnce/32";
    worst.floor = kReadFloor;
    worst.otherMsMed = -1;
    std::vector<Sample> all;
    for (const std::vector<Sample>& samples : perPort) {
        const Row r = Summarise("", samples, kReadFloor);
        worst.n += r.n;
        worst.wallMed = std::max(worst.wallMed, r.wallMed);
        worst.overMed = std::max(worst.overMed, r.overMed);
        worst.overMax = std::max(worst.overMax, r.overMax);
        worst.cpuMsMed = std::max(worst.cpuMsMed, r.cpuMsMed);
        worst.cpuPctMed = std::max(worst.cpuPctMed, r.cpuPctMed);
        worst.cpuPctMax = std::max(worst.cpuPctMax, r.cpuPctMax);
        all.insert(all.end(), samples.begin(), samples.end());
    }
    const Row overall = Summarise("", all, kReadFloor);
    char note[160];
    std::snprintf(note, sizeof note,
                  "worst of 32 controls' medians; over all %zu reads: overhead median %.3f ms, "
                  "CPU median %.3f %%",
                  all.size(), overall.overMed, overall.cpuPctMed);
    worst.note = note;
    return worst;
}

void BM_ParallelReadPageOnce(benchmark::State& state) {
    Rig rig(kParallelPorts);
    if (!rig.Ok()) {
        state.SkipWithError(rig.Error().c_str());
        return;
    }
    // One platform serves all controls, as it would in one host process.
    ControlSet controls;
    for (int i = 0; i < kParallelPorts; ++i) {
        controls.push_back(std::make_unique<CORVA_RFIDCtrl>(rig.platform));
        controls.back()->SetReadCount(kReadCount);
    }

    std::vector<Sample> samples(kParallelPorts);
    std::vector<short> codes(kParallelPorts);
    ReadOnEveryPortAtOnce(controls, &samples, &codes);  // warm-up
    std::vector<std::vector<Sample>> perPort(kParallelPorts);
    for (auto _ : state) {
        rig.WaitIdle();
        ReadOnEveryPortAtOnce(controls, &samples, &codes);
        double wallest = 0;
        for (int i = 0; i < kParallelPorts; ++i) {
            if (codes[i] != RFID_OK) {
                state.SkipWithError(("port " + std::to_string(kPort + i) + " failed with code " +
                                     std::to_string(codes[i]))
                                        .c_str());
                return;
            }
            perPort[i].push_back(samples[i]);
            wallest = std::max(wallest, samples[i].wallMs);
        }
        state.SetIterationTime(wallest / 1e3);
    }
    Publish(state, WorstOfTheControls(perPort));
}

// --- The same bytes without the control --------------------------------------

// A minimal host: the device opened as the control opens it, then plain
// writes, sleeps, poll and read of whatever is there.
class WireClient {
  public:
    explicit WireClient(const std::string& path)
        : m_fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)) {}
    ~WireClient() {
        if (m_fd >= 0) ::close(m_fd);
    }
    WireClient(const WireClient&) = delete;
    WireClient& operator=(const WireClient&) = delete;
    bool Ok() const { return m_fd >= 0; }

    bool Send(const char* text) {
        return ::write(m_fd, text, std::strlen(text)) == static_cast<ssize_t>(std::strlen(text));
    }
    static void Pause(double ms) {
        std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long>(ms * 1000)));
    }
    // Until a drain time-out passes without a byte.
    void Drain() {
        char buffer[256];
        for (;;) {
            pollfd pfd{m_fd, POLLIN, 0};
            if (::poll(&pfd, 1, static_cast<int>(kDrainReadTimeoutMs)) <= 0) return;
            if (::read(m_fd, buffer, sizeof buffer) <= 0) return;
        }
    }
    // Until `lines` CR LF pairs have come; false after a read time-out without a byte.
    bool ReadLines(int lines) {
        char buffer[256];
        while (lines > 0) {
            pollfd pfd{m_fd, POLLIN, 0};
            if (::poll(&pfd, 1, static_cast<int>(kReadTimeoutMs)) <= 0) return false;
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0) return false;
            for (ssize_t i = 0; i < n; ++i) {
                if (m_last == '\r' && buffer[i] == '\n') --lines;
                m_last = buffer[i];
            }
        }
        return true;
    }

  private:
    int m_fd;
    char m_last = 0;
};

// `exchange` gets the device and the sample; it opens the device and times
// the part that counts, the open and close included where the transaction
// opens and closes the port.
template <typename Exchange>
void RunWire(benchmark::State& state, const char* name, Floor floor, Exchange exchange) {
    Rig rig;
    if (!rig.Ok()) {
        state.SkipWithError(rig.Error().c_str());
        return;
    }
    const std::string path = rig.readers[0]->DevicePath();
    auto once = [&](Sample* s) { return exchange(path, s); };
    Sample warmUp;
    if (!once(&warmUp)) {
        state.SkipWithError("warm-up exchange failed");
        return;
    }
    std::vector<Sample> samples;
    for (auto _ : state) {
        rig.WaitIdle();
        Sample s;
        const bool ok = once(&s);
        state.SetIterationTime(s.wallMs / 1e3);
        if (!ok) {
            state.SkipWithError("exchange failed");
            return;
        }
        samples.push_back(s);
    }
    Publish(state, Summarise(name, samples, floor));
}

template <typename Body>
bool TimedWire(Sample* sample, Body body) {
    Meter meter;
    meter.Start();
    const bool ok = body();
    *sample = meter.Stop();
    return ok;
}

// The client's open and close are timed with the exchange, as the control's
// are; the stream read opens before and closes after the timed part.
void BM_WireReadPageOnce(benchmark::State& state) {
    RunWire(state, "Wire/ReadPageOnce", kReadFloor, [](const std::string& path, Sample* s) {
        return TimedWire(s, [&] {
            WireClient w(path);
            w.Send(" ");
            WireClient::Pause(kWakeUpPauseMs);
            w.Drain();
            w.Send("R020505\r\n");
            const bool ok = w.ReadLines(kReadCount);
            w.Send(" ");
            return w.Ok() && ok;
        });
    });
}

void BM_WireLogin(benchmark::State& state) {
    RunWire(state, "Wire/Login", kLoginFloor, [](const std::string& path, Sample* s) {
        return TimedWire(s, [&] {
            WireClient w(path);
            w.Send(" ");
            w.Drain();
            w.Send("L000000000000000000\r\n");
            return w.Ok() && w.ReadLines(1);
        });
    });
}

void BM_WireGetVersion(benchmark::State& state) {
    RunWire(state, "Wire/GetVersion", kVersionFloor, [](const std::string& path, Sample* s) {
        return TimedWire(s, [&] {
            WireClient w(path);
            w.Send(" ");
            WireClient::Pause(kVersionPauseMs);
            w.Drain();
            w.Send("V\r\n");
            return w.Ok() && w.ReadLines(1);
        });
    });
}

void BM_WireReset(benchmark::State& state) {
    RunWire(state, "Wire/Reset", kResetFloor, [](const std::string& path, Sample* s) {
        return TimedWire(s, [&] {
            WireClient w(path);
            w.Send("Z\r\n");
            return w.Ok() && w.ReadLines(1);
        });
    });
}

void BM_WireReadPage(benchmark::State& state) {
    RunWire(state, "Wire/ReadPage", kReadPageFloor, [](const std::string& path, Sample* s) {
        WireClient w(path);
        w.Send(" ");
        WireClient::Pause(kWakeUpPauseMs);
        w.Drain();
        w.Send("R030505\r\n");
        return TimedWire(s, [&] { return w.ReadLines(kReadCount); }) && w.Ok();
    });
}

// Iterations: the slow transactions take 0.2 to 0.8 s each; the whole run
// stays under two minutes.
constexpr int kSlow = 21;
constexpr int kFast = 51;

#define ORVA_BENCH(fn, name, iterations) \
    BENCHMARK(fn)                        \
        ->Name(name)                     \
        ->Iterations(iterations)         \
        ->UseManualTime()                \
        ->Unit(benchmark::kMillisecond)

ORVA_BENCH(BM_ReadPageOnce, "Transaction/ReadPageOnce", kSlow);
ORVA_BENCH(BM_ReadPageWait, "Transaction/ReadPageWait", kSlow);
ORVA_BENCH(BM_WritePage, "Transaction/WritePage", kSlow);
ORVA_BENCH(BM_Login, "Transaction/Login", kFast);
ORVA_BENCH(BM_GetVersion, "Transaction/GetVersion", kSlow);
ORVA_BENCH(BM_Reset, "Transaction/Reset", kFast);
ORVA_BENCH(BM_InitReader, "Transaction/InitReader", kSlow);
ORVA_BENCH(BM_ReadPage, "Transaction/ReadPage", kSlow);
ORVA_BENCH(BM_CloseReader, "Transaction/CloseReader", kSlow);
ORVA_BENCH(BM_TracedReadPageOnce, "Traced/ReadPageOnce", kSlow);
ORVA_BENCH(BM_TracedWritePage, "Traced/WritePage", kSlow);
ORVA_BENCH(BM_TracedLogin, "Traced/Login", kFast);
ORVA_BENCH(BM_TracedGetVersion, "Traced/GetVersion", kSlow);
ORVA_BENCH(BM_TracedReset, "Traced/Reset", kFast);
ORVA_BENCH(BM_ParallelReadPageOnce, "Parallel/ReadPageOnce/32", 11);
ORVA_BENCH(BM_WireReadPageOnce, "Wire/ReadPageOnce", kSlow);
ORVA_BENCH(BM_WireLogin, "Wire/Login", kFast);
ORVA_BENCH(BM_WireGetVersion, "Wire/GetVersion", kSlow);
ORVA_BENCH(BM_WireReset, "Wire/Reset", kFast);
ORVA_BENCH(BM_WireReadPage, "Wire/ReadPage", kSlow);

void PrintSummary() {
    if (Rows().empty()) return;
    std::printf("\nSummary (medians; overhead = wall - floor; CPU = calling thread)\n");
    std::printf("%-26s %4s %10s %9s %10s %10s %10s %8s %7s %8s %8s  %s\n", "benchmark", "n",
                "wall ms", "floor ms", "line flr", "over ms", "over max", "cpu ms", "cpu %",
                "cpu%max", "sim cpu", "target");
    for (const Row& r : Rows()) {
        const bool wire = r.name.rfind("Wire/", 0) == 0;
        const bool overOk = r.overMed <= kOverheadTargetMs;
        const bool cpuOk = r.cpuPctMed <= kCpuTargetPct;
        std::string verdict = wire ? "(reference)" : overOk && cpuOk ? "met" : "";
        if (!wire && !overOk) verdict += "overhead missed";
        if (!wire && !cpuOk) verdict += std::string(overOk ? "" : ", ") + "CPU missed";
        char other[16] = "-";
        if (r.otherMsMed >= 0) std::snprintf(other, sizeof other, "%.3f", r.otherMsMed);
        std::printf("%-26s %4zu %10.3f %9.3f %10.3f %10.3f %10.3f %8.3f %7.3f %8.3f %8s  %s\n",
                    r.name.c_str(), r.n, r.wallMed, r.floor.sim, r.floor.line, r.overMed, r.overMax,
                    r.cpuMsMed, r.cpuPctMed, r.cpuPctMax, other, verdict.c_str());
        if (!r.note.empty()) std::printf("%-26s   %s\n", "", r.note.c_str());
    }
}

}  // namespace
}  // namespace orva

int main(int argc, char** argv) {
    // Timed waits end within a microsecond of their deadlines instead of the default 50 µs
    // timer slack: every thread started later (the simulators') inherits it.
    prctl(PR_SET_TIMERSLACK, 1000UL, 0UL, 0UL, 0UL);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    orva::PrintSummary();
    return 0;
}
