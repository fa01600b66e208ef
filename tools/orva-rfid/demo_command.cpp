// SPDX-License-Identifier: MIT
// demo: a guided tour of the control's transactions, against the built-in simulated reader
// unless a port is given. Each step says what it does and what came of it.
#include <cctype>
#include <chrono>
#include <string>

#include "framework/common/host_string.h"
#include "tools/orva-rfid/commands.h"
#include "tools/orva-rfid/interrupt.h"
#include "tools/orva-rfid/password.h"
#include "tools/orva-rfid/reader_connection.h"
#include "tools/orva-rfid/terminal.h"
#include "tools/orva-rfid/watch.h"

namespace orva::cli {

namespace {

// A page that both tag types have: type 1 ends at page 15, type 0 at page 31.
constexpr short kDemoPage = 3;
// Two different values of 16 hexadecimal digits, the length that WritePage is given for a page.
// The second one is used when the page already holds the first.
constexpr char kDemoData[] = "0123456789ABCDEF";
constexpr char kOtherDemoData[] = "FEDCBA9876543210";

// Compares without regard to case, since "ab" and "AB" are the same hexadecimal digits. An empty
// string equals only another empty one.
bool SameDigits(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The casts matter: toupper is undefined for a negative char, and the text may come from a
        // tag.
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

class Tour {
  public:
    // Takes the control and the simulator from the reader at once, so the reader must have been
    // prepared before and must outlive the tour. A null m_simulator means a real reader, and the
    // steps below decide by it what to read, restore or ask for.
    Tour(ReaderConnection& reader, Output& out)
        : m_reader(reader),
          m_control(reader.control()),
          m_out(out),
          m_simulator(reader.Simulator()) {}

    int Run() {
        if (m_simulator != nullptr) {
            m_out.Say("A guided tour of ORVA RFID, against the built-in simulated reader on " +
                      m_reader.DevicePath() + ".");
        } else {
            m_out.Say("A guided tour of ORVA RFID, against the reader on " +
                      Printable(m_reader.DevicePath()) + ".");
        }
        // Each step returns RFID_OK or the exit status of a failure that it has already reported.
        // The first failure therefore ends the tour without another message from here.
        int code = Identity();
        if (code == RFID_OK) code = WriteAndReadBack();
        if (code == RFID_OK) code = LogIn();
        if (code == RFID_OK) code = WatchTwoTags();
        if (code == RFID_OK) m_out.Say("Done: every step went as expected.");
        return code;
    }

  private:
    // Reports a failed call of the control and gives back the exit status, so a step can return it
    // directly.
    int Failed(short code) { return m_out.Failure("demo", m_control, code, m_reader.DevicePath()); }

    int Identity() {
        m_out.Say("1. Asking the reader who it is (GetVersion).");
        HostString manufacturer, product, version, serial;
        const short code = m_control.GetVersion(m_reader.port(), manufacturer.Out(), product.Out(),
                                                version.Out(), serial.Out());
        if (code != RFID_OK) return Failed(code);
        m_out.Say("   manufacturer " + Printable(manufacturer.Utf8()) + ", product " +
                  Printable(product.Utf8()) + ", version " + Printable(version.Utf8()) +
                  ", serial " + Printable(serial.Utf8()));
        return RFID_OK;
    }

    // Fills *data only when the read succeeds; otherwise the failure is already reported and its
    // status is returned.
    int ReadDemoPage(std::string* data) {
        HostString page;
        const short code = m_control.ReadPageOnce(m_reader.port(), kDemoPage, page.Out());
        if (code != RFID_OK) return Failed(code);
        *data = page.Utf8();
        return RFID_OK;
    }

    int WriteAndReadBack() {
        const std::string page = std::to_string(kDemoPage);
        // A real tag gets its data back at the end of this step.
        std::string original;
        // The simulated tag is fresh for this run and has nothing worth keeping, so `original`
        // stays empty for it.
        if (m_simulator == nullptr) {
            m_out.Say("   Reading page " + page +
                      " first, to put it back afterwards (ReadPageOnce).");
            if (const int code = ReadDemoPage(&original); code != RFID_OK) return code;
        }
        // Makes sure the write changes something: a tag that holds 0123456789abcdef gets
        // FEDCBA9876543210. With the simulator `original` is empty and matches nothing, so
        // kDemoData is written.
        const std::string data = SameDigits(original, kDemoData) ? kOtherDemoData : kDemoData;

        m_out.Say("2. Writing " + data + " to page " + page +
                  " (WritePage writes, then reads the page back to verify).");
        short code = m_control.WritePage(m_reader.port(), kDemoPage, data.c_str());
        if (code != RFID_OK) return Failed(code);
        m_out.Say("   written and verified");

        m_out.Say("3. Reading page " + page + " back (ReadPageOnce).");
        std::string readBack;
        if (const int failed = ReadDemoPage(&readBack); failed != RFID_OK) return failed;
        // The control has reported success for both calls, so a difference is the tool's own
        // finding: it goes through ToolFailure, with the control's code for a failed write as the
        // status.
        if (!SameDigits(readBack, data)) {
            return m_out.ToolFailure("demo",
                                     "page " + page + " on " + Printable(m_reader.DevicePath()) +
                                         " holds " + Printable(readBack) + ", not the data written",
                                     RFID_E_WRITEFAILED, m_reader.DevicePath());
        }
        // readBack has just matched `data`, so it consists of hexadecimal digits and can be shown
        // as it is.
        m_out.Say("   page " + page + " holds " + readBack + ", as written");

        // The same condition as for the first read, because `original` holds the tag's data only
        // then.
        if (m_simulator == nullptr) {
            code = m_control.WritePage(m_reader.port(), kDemoPage, original.c_str());
            if (code != RFID_OK) return Failed(code);
            m_out.Say("   page " + page + " put back to " + Printable(original));
        }
        return RFID_OK;
    }

    int LogIn() {
        m_out.Say("4. Logging in to the tag with password 0 (Login).");
        SecretBuffer password;
        if (m_simulator != nullptr) {
            // The simulated tag's password is a setting of the simulator.
            for (char c : m_simulator->Password(0)) password.Append(c);
        } else {
            const PasswordStatus status = ReadPassword(kStandardInput, stderr, 0, &password);
            // Both of these statuses end the step before Login is called, so the tag sees no
            // attempt with a partial password.
            if (status == PasswordStatus::kInterrupted) {
                return m_out.ToolFailure("demo", "interrupted", kExitInterrupted);
            }
            if (status == PasswordStatus::kTooLong) {
                return m_out.ToolFailure("demo", PasswordTooLongText(), kExitUsage);
            }
        }
        const short code = m_control.Login(m_reader.port(), 0, password.text());
        // Wiped before the result is looked at, so the password is gone from the buffer whether
        // the login worked or failed.
        password.Wipe();
        if (code != RFID_OK) return Failed(code);
        m_out.Say("   logged in");
        return RFID_OK;
    }

    int WatchTwoTags() {
        const std::string page = std::to_string(kDemoPage);
        WatchPlan plan;
        plan.page = kDemoPage;
        // The second delivery needs changed data, which is why each branch below arranges for
        // another tag. Without one, the watch ends at plan.limit.
        plan.count = 2;
        plan.indent = "   ";
        if (m_simulator != nullptr) {
            m_out.Say("5. Watching page " + page +
                      " for two deliveries of changed data (InitReader, ReadPage, CloseReader);"
                      " the simulator swaps the tag after the first.");
            plan.limit = std::chrono::seconds(5);
            plan.onDelivery = [this](long delivered) {
                // Called with the number of deliveries so far. Swapping only at the first gives
                // the change that the second delivery needs.
                if (delivered != 1) return;
                m_simulator->SwapTag();
                m_out.Say("   (the simulator swaps the tag)");
            };
        } else {
            m_out.Say("5. Watching page " + page +
                      " for two deliveries of changed data (InitReader, ReadPage, CloseReader):"
                      " take the tag away and bring another one within a minute.");
            // Longer than for the simulator, because a person has to exchange the tags by hand.
            plan.limit = std::chrono::seconds(60);
        }
        const WatchOutcome outcome = Watch(m_reader, m_out, plan);
        if (outcome.code != RFID_OK) return Failed(outcome.code);
        // RFID_OK alone does not mean both deliveries came: an interrupted watch or one that ran
        // out of time also ends without an error code.
        if (outcome.delivered < 2) {
            // Asked before the timeout is reported, or Ctrl-C would be shown as deliveries that
            // came too late.
            if (Interrupted()) return m_out.ToolFailure("demo", "interrupted", kExitInterrupted);
            return m_out.ToolFailure("demo",
                                     "only " + std::to_string(outcome.delivered) +
                                         " of 2 deliveries in time from " +
                                         Printable(m_reader.DevicePath()),
                                     RFID_E_TIMEOUT, m_reader.DevicePath());
        }
        m_out.Say("   two deliveries, and continuous reading closed");
        return RFID_OK;
    }

    ReaderConnection& m_reader;
    CORVA_RFIDCtrl& m_control;
    Output& m_out;
    // Null with a real reader; the only member that may be missing, hence a pointer beside the
    // references.
    BuiltInReader* m_simulator;
};

}  // namespace

// The reader lives here and outlasts the temporary Tour, which keeps only references to it.
int RunDemo(const Options& options, Output& out) {
    ReaderConnection reader;
    std::string error;
    // Must succeed before the Tour is made, since its constructor already asks the reader for its
    // control and simulator.
    if (!reader.Prepare(options, true, &error))
        return out.ToolFailure("demo", error, kExitNoSimulator);
    return Tour(reader, out).Run();
}

}  // namespace orva::cli
