// SPDX-License-Identifier: MIT
// Shared pieces of the transactions.
#pragma once

#include "control/ORVA_RFIDCtrl.h"

namespace orva {

// Closes the control's port when a transaction ends, on every path, also
// when a host string cannot be allocated and the call unwinds.
class PortCloser {
  public:
    explicit PortCloser(CORVA_RFIDCtrl& control) : m_control(control) {}
    ~PortCloser() { m_control.ClosePort(); }
    PortCloser(const PortCloser&) = delete;
    PortCloser& operator=(const PortCloser&) = delete;

  private:
    CORVA_RFIDCtrl& m_control;
};

}  // namespace orva
