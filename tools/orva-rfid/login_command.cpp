// SPDX-License-Identifier: MIT
// login: Login with a password read from standard input, never from the command line.
#include "tools/orva-rfid/commands.h"
#include "tools/orva-rfid/interrupt.h"
#include "tools/orva-rfid/password.h"
#include "tools/orva-rfid/reader_connection.h"
#include "tools/orva-rfid/terminal.h"

namespace orva::cli {

int RunLogin(const Options& options, Output& out) {
    ReaderConnection reader;
    std::string error;
    if (!reader.Prepare(options, false, &error))
        return out.ToolFailure("login", error, kExitNoSimulator);
    CORVA_RFIDCtrl& control = reader.control();

    // Ctrl-C at the prompt must not leave the terminal without echo.
    InstallInterruptHandlers();
    SecretBuffer password;
    const PasswordStatus status =
        ReadPassword(kStandardInput, stderr, options.passwordNumber, &password);
    if (status == PasswordStatus::kInterrupted) {
        return out.ToolFailure("login", "interrupted", kExitInterrupted);
    }
    // Far too long to be a password: a mistake in what was fed to the tool, and nothing of it
    // goes to the reader.
    if (status == PasswordStatus::kTooLong) {
        return out.ToolFailure("login", PasswordTooLongText(), kExitUsage);
    }
    // The control judges the password number and the password's format.
    const short code = control.Login(reader.port(), options.passwordNumber, password.text());
    password.Wipe();
    if (code != RFID_OK) return out.Failure("login", control, code, reader.DevicePath());

    Record record("login");
    record.Add("password_number", static_cast<long>(options.passwordNumber));
    out.Result(record, "logged in with password " + std::to_string(options.passwordNumber));
    return RFID_OK;
}

}  // namespace orva::cli
