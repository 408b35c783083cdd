#pragma once
// The language choice: first step of onboarding ("/language") and a settings page
// ("/settings/language"). The screen speaks the selected language before anything is
// stored, from its own catalog, while the application keeps its language.
#include <QCoro/QCoroTask>
#include <QPointer>
#include <memory>

#include "app/l10n/l.h"
#include "platform/intl/locale.h"
#include "platform/state/state.h"

class QScrollArea;
class QVBoxLayout;

namespace router {
struct RouteState;
}
namespace widgets {
class StyledText;
}

namespace onboarding {

class LanguageRow;

class LanguageScreen : public state::ConsumerWidget {
 public:
  explicit LanguageScreen(bool inSettings, QWidget* parent = nullptr,
                          state::Container* container = nullptr);
  ~LanguageScreen() override;

  bool inSettings() const { return inSettings_; }
  const intl::Locale& selected() const { return sel_; }
  // The catalog the screen speaks: the one of the selected language.
  const l10n::L& catalog() const { return *catalog_; }

  // A tap on a row: the screen redraws in that language; in settings it is also applied.
  void select(const intl::Locale& locale);
  // Continue: stores the selection, then goes to "/login".
  QCoro::Task<void> confirm();

  QList<LanguageRow*> rows() const { return rows_; }

 protected:
  void rebuild() override {}
  void showEvent(QShowEvent* e) override;
  // Up and Down move the focus along the rows.
  bool eventFilter(QObject* watched, QEvent* e) override;
  // The list is one Tab stop (the focused row, else the selected one) between the page's
  // other controls, in reading order: from the list, Tab goes on to Continue.
  bool focusNextPrevChild(bool next) override;

 private:
  void speak();
  void rebuildTop();
  void showNow();

  bool inSettings_;
  intl::Locale sel_;
  std::unique_ptr<l10n::L> catalog_;
  QList<LanguageRow*> rows_;
  QVBoxLayout* topHolder_ = nullptr;
  QVBoxLayout* bottomHolder_ = nullptr;
  QPointer<QWidget> top_, bottom_;
  QScrollArea* scroll_ = nullptr;
  bool confirming_ = false;
  bool shownSelection_ = false;
};

// The selection a screen starts from: the stored locale, else the device's; a language
// outside the list gives English.
intl::Locale initialSelection(const std::optional<intl::Locale>& stored);

QWidget* buildLanguageScreen(state::Container& container, const router::RouteState& state);
QWidget* buildSettingsLanguageScreen(state::Container& container, const router::RouteState& state);

}  // namespace onboarding
