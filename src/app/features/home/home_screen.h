#pragma once
// The home branch ("/"): today's date and counters, search, the lead event, the moving and
// live events, the live ranking, how concluded events ended, and a closing note.
#include <QCoro/QCoroTask>
#include <memory>

#include "app/features/home/home_logic.h"
#include "platform/router/route.h"
#include "platform/services/clock.h"
#include "platform/state/state.h"

class QLineEdit;
class QVBoxLayout;

namespace l10n {
class L;
}
namespace widgets {
class Button;
class StyledText;
}  // namespace widgets

namespace browse {
class BrowseList;
}

namespace home {

class HomeScreen : public state::ConsumerWidget {
 public:
  // While a block could not be read, it is read again this often.
  static constexpr int kOfflineRetryMs = 15'000;

  explicit HomeScreen(QWidget* parent = nullptr, state::Container* container = nullptr);

  QLineEdit* searchField() const { return field_; }
  browse::BrowseList* list() const { return list_; }
  // Whether the blocks under the head are built: from the turn after the window first shows
  // the page, so its first frame shows the head without waiting for them.
  bool blocksBuilt() const { return blocksShown_; }
  const HomeView& view() const { return view_; }
  bool wide() const { return wide_; }

  // Search: at least 2 characters open recall search with the text.
  void go();
  QCoro::Task<void> refresh();
  // The offline line's Retry: reads every block that failed again, and the counters.
  void retryFailed();

 protected:
  void rebuild() override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  bool focusNextPrevChild(bool next) override;

 private:
  QWidget* buildHead();
  QWidget* buildOfflineLine();
  // The head's texts in the catalog's language, again after a change of language.
  void applyHeadTexts(const l10n::L& l);
  void updateWidth();
  void buildBlocksAfterExposure();
  int windowWidth() const;
  QWidget* rankBlock();
  // Tells the debug log which blocks the page shows, when that changes.
  void logShown(const QStringList& shown);

  browse::BrowseList* list_;
  QLineEdit* field_ = nullptr;
  widgets::StyledText* name_ = nullptr;
  widgets::StyledText* date_ = nullptr;
  widgets::Button* searchButton_ = nullptr;
  QString headLang_;
  QWidget* markRow_ = nullptr;
  QWidget* stats_ = nullptr;
  QVBoxLayout* statsBox_ = nullptr;
  QWidget* offline_ = nullptr;
  std::unique_ptr<services::Timer> offlineRetry_;  // while the offline line shows
  QString shownLog_;
  HomeView view_;
  bool wide_ = false;
  bool narrowHead_ = false;
  bool blocksShown_ = false;
};

QWidget* buildHomeScreen(state::Container& container, const router::RouteState& state);

}  // namespace home
