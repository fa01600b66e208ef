#include "password.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "interrupt.h"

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
    explicit_bzero(m_text, sizeof m_text);
    m_length = 0;
}

namespace {

// Turns echo off on a terminal and back on when it goes out of scope.
class EchoOff {
  public:
    explicit EchoOff(int fd) : m_fd(fd) {
        if (tcgetattr(fd, &m_saved) != 0) return;
        termios quiet = m_saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL);
        m_active = tcsetattr(fd, TCSAFLUSH, &quiet) == 0;
    }
    ~EchoOff() {
        if (m_active) tcsetattr(m_fd, TCSAFLUSH, &m_saved);
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

  private:
    int m_fd;
    termios m_saved{};
    bool m_active = false;
};

// One line, byte by byte, so that nothing after it is consumed and no stdio buffer holds a copy.
PasswordStatus ReadLine(int fd, SecretBuffer* secret) {
    for (;;) {
        char c = 0;
        const ssize_t n = read(fd, &c, 1);
        if (n < 0 && errno == EINTR) {
            if (Interrupted()) {
                secret->Wipe();
                return PasswordStatus::kInterrupted;
            }
            continue;
        }
        if (n <= 0 || c == '\n') break;
        secret->Append(c);
    }
    secret->DropTrailingCarriageReturn();
    return PasswordStatus::kRead;
}

}  // namespace

PasswordStatus ReadPassword(int fd, FILE* prompt, short passwordNumber, SecretBuffer* secret) {
    secret->Wipe();
    if (isatty(fd) != 1) return ReadLine(fd, secret);

    std::fprintf(prompt, "Password %d (16 hexadecimal digits): ", passwordNumber);
    std::fflush(prompt);
    PasswordStatus status;
    {
        EchoOff quiet(fd);
        status = ReadLine(fd, secret);
    }
    std::fputc('\n', prompt);
    std::fflush(prompt);
    return status;
}

}  // namespace orva::cli
