#pragma once
// The root view in the host window: the routed pages (or the mini window while mini mode is
// on), in the theme, language and direction of the settings. It also runs the new-version
// check 3 s after start and on every return to the foreground.
#include <QPointer>
#include <memory>

#include "app/core/locale_settings.h"
#include "platform/services/timer.h"
#include "platform/state/state.h"

class QStackedWidget;

namespace shell {

class QuilletApp : public state::ConsumerWidget {
  Q_OBJECT
 public:
  static constexpr int kUpdateDelayMs = 3000;

  explicit QuilletApp(QWidget* parent = nullptr, state::Container* container = nullptr);
  ~QuilletApp() override;

  QWidget* routedContent() const;

 protected:
  void rebuild() override;

 private:
  void checkUpdate();

  QStackedWidget* stack_;
  QPointer<QWidget> mini_;
  std::unique_ptr<services::Timer> updateTimer_;
  std::shared_ptr<void> desktop_;  // the desktop's listeners, attached while this view lives
};

// Puts the settings into effect for the whole application: theme, catalog, direction.
void applySettings(const core::AppSettings& settings);

}  // namespace shell
