#pragma once
// Start-up figures for the benchmark: with QUILLET_STARTUP_PROBE=1 the host prints
// "startup: main <µs>" and "startup: first-frame <µs>" (wall clock, µs since 1970) on stdout,
// besides the steps marked on the way (services::startupMark).
// It also logs "window: shown" the first time the window appears.
#include <QObject>

namespace host {

qint64 wallMicros();

class StartupProbe final : public QObject {
 public:
  StartupProbe(QWidget* window, qint64 mainMicros);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool print_;
  bool shown_ = false;
  bool painted_ = false;
};

}  // namespace host
