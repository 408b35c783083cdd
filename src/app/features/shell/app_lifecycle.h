#pragma once
// "Back in the foreground": the main window becomes visible or un-minimised after it was
// hidden or minimised (not every focus change).
#include <QObject>
#include <QPointer>

class QWidget;

namespace shell {

class AppLifecycle : public QObject {
  Q_OBJECT
 public:
  // The one instance; the application object points it at the window.
  static AppLifecycle* instance();
  void watch(QWidget* window);

 signals:
  void resumed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> window_;
  bool away_ = false;
};

}  // namespace shell
