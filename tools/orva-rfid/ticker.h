// SPDX-License-Identifier: MIT
// Keeps a terminal's status line current while the main thread is blocked in a transaction:
// a thread that rewrites it every quarter second. Nothing runs when the status line is off.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "tools/orva-rfid/output.h"
#include "tools/orva-rfid/worker.h"

namespace orva::cli {

class Ticker {
  public:
    // `text` gets the seconds since the ticker started.
    Ticker(StatusLine& status, std::function<std::string(double seconds)> text);
    ~Ticker();
    Ticker(const Ticker&) = delete;
    Ticker& operator=(const Ticker&) = delete;

  private:
    void Run();

    StatusLine& m_status;
    std::function<std::string(double)> m_text;
    std::chrono::steady_clock::time_point m_start;
    StopFlag m_stop;
    std::unique_ptr<Worker> m_worker;  // last: it runs on the members above
};

}  // namespace orva::cli
