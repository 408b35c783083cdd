#pragma once
// The desktop's alert sound, through Qt's beep.
#include <QApplication>

#include "platform/services/alert_sound.h"

namespace host {

class BeepAlertSound final : public services::AlertSound {
 public:
  void play() override { QApplication::beep(); }
};

}  // namespace host
