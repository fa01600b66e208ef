// SPDX-License-Identifier: MIT
// Reading a login password: the first line of standard input, or typed at a prompt without echo
// when standard input is a terminal. The password exists only in a fixed buffer that is wiped
// when it goes out of scope.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace orva::cli {

class SecretBuffer {
  public:
    static constexpr std::size_t kCapacity = 256;

    SecretBuffer() = default;
    ~SecretBuffer() { Wipe(); }
    SecretBuffer(const SecretBuffer&) = delete;
    SecretBuffer& operator=(const SecretBuffer&) = delete;

    const char* text() const { return m_text; }
    // The longest line that fits, its line end not counted.
    static constexpr std::size_t kLongestLine = kCapacity - 1;

    // Appends a character; false when the buffer is full.
    bool Append(char c);
    void DropTrailingCarriageReturn();
    void Wipe();

  private:
    char m_text[kCapacity] = {};
    std::size_t m_length = 0;
};

enum class PasswordStatus { kRead, kInterrupted, kTooLong };

// Reads the password from `fd`; on a terminal the prompt goes to `prompt` and echo is off while
// the password is typed. The end of input without a line gives an empty password, which the
// control then rejects. A line longer than kLongestLine gives kTooLong as soon as its first
// byte too many arrives, and an interrupt gives kInterrupted at once, also while bytes keep
// coming; both leave the buffer wiped.
PasswordStatus ReadPassword(int fd, FILE* prompt, short passwordNumber, SecretBuffer* secret);

// What the tool says about a kTooLong line.
std::string PasswordTooLongText();

}  // namespace orva::cli
