// SPDX-License-Identifier: MIT
#include "tools/orva-rfid/password.h"

#include "tools/orva-rfid/terminal.h"

namespace orva::cli {

bool SecretBuffer::Append(char c) {
    if (m_length + 1 >= kCapacity) return false;
    m_text[m_length++] = c;
    m_text[m_length] = '\0';
    return true;
}

void SecretBuffer::DropTrailingCarriageReturn() {
    if (m_length > 0 && m_text[m_length - 1] == '\r') m_text[--m_length] = '\0';
}

void SecretBuffer::Wipe() {
    // Through a volatile pointer, so that the compiler cannot drop the stores as dead.
    volatile char* text = m_text;
    for (std::size_t i = 0; i < sizeof m_text; ++i) text[i] = '\0';
    m_length = 0;
}

namespace {

// One line, byte by byte, so that nothing after it is consumed and no stdio buffer holds a copy.
// A CR that does not fit is kept back until the next byte shows whether it ends the line.
PasswordStatus ReadLine(int fd, SecretBuffer* secret) {
    bool heldCarriageReturn = false;
    for (;;) {
        char c = 0;
        const InputByte got = ReadInputByte(fd, &c);
        if (got == InputByte::kInterrupted) {
            secret->Wipe();
            return PasswordStatus::kInterrupted;
        }
        if (got == InputByte::kEnd || c == '\n') break;
        if (!heldCarriageReturn && secret->Append(c)) continue;
        if (!heldCarriageReturn && c == '\r') {
            heldCarriageReturn = true;
            continue;
        }
        secret->Wipe();
        return PasswordStatus::kTooLong;
    }
    secret->DropTrailingCarriageReturn();
    return PasswordStatus::kRead;
}

}  // namespace

PasswordStatus ReadPassword(int fd, FILE* prompt, short passwordNumber, SecretBuffer* secret) {
    secret->Wipe();
    if (!IsTerminal(fd)) return ReadLine(fd, secret);

    PasswordStatus status;
    {
        // Echo goes off before the prompt appears: what is typed after the
        // prompt is neither shown nor thrown away with earlier type-ahead.
        EchoOff quiet(fd);
        std::fprintf(prompt, "Password %d (16 hexadecimal digits): ", passwordNumber);
        std::fflush(prompt);
        status = ReadLine(fd, secret);
    }
    std::fputc('\n', prompt);
    std::fflush(prompt);
    return status;
}

std::string PasswordTooLongText() {
    return "the password line is longer than " + std::to_string(SecretBuffer::kLongestLine) +
           " characters";
}

}  // namespace orva::cli
