#pragma once
// The new-version check: at most once a local day, when the backend names a newer release,
// a dialog offers its download page. Single-flight for the whole process: a call while
// another check reads or while its dialog is open returns at once.
#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include "platform/state/state.h"

class QWidget;
namespace l10n {
class L;
}

namespace settings {

class UpdateCheck {
 public:
  UpdateCheck() = delete;
  // Never throws; failures go to the debug log as "app update check: ...".
  static QCoro::Task<void> check(QWidget* context, state::Container& container);
  // True while a check (or its dialog) runs.
  static bool running();
  // Marks today as asked, then shows the dialog over `context` and completes when it closes.
  static QCoro::Task<void> dialog(QWidget* context, state::Container& container, QUrl url);
  // How this build is updated, for the settings screen.
  static QString howTo(const l10n::L& l);
  // The backend's download address when it is a web address, else the built-in page.
  static QUrl downloadUrl(const QString& fromBackend);
};

}  // namespace settings
