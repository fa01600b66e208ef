// Keeps a terminal's status line current while the main thread is blocked in a transaction:
// a thread that rewrites it every quarter second. Nothing runs when the status line is off.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "output.h"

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
    std::mutex m_mutex;
    std::condition_variable m_stop;
    bool m_stopping = false;
    std::thread m_thread;
};

}  // namespace orva::cli
