#pragma once
// The sheet where the reader hides and reorders the live feed's category tabs. Every
// toggle and move takes effect at once.
#include <QCoro/QCoroTask>
#include <QStringList>

#include "app/core/tab_prefs.h"
#include "platform/state/state.h"

class QVBoxLayout;

namespace widgets {
class Button;
}

namespace browse {

// A hidden category becomes visible; a visible one becomes hidden unless fewer than 2 are
// visible. Returns the new hidden set.
QStringList tabToggle(const core::TabPrefs& prefs, const QString& key);
// Moves the row at a to b, where b counts the moved row in its old place.
QStringList tabReorder(const QStringList& order, int a, int b);

class TabSettingsSheet : public state::ConsumerWidget {
 public:
  explicit TabSettingsSheet(QWidget* parent = nullptr, state::Container* container = nullptr);

  void toggle(const QString& key);
  void reorder(int a, int b);
  widgets::Button* resetButton() const { return reset_; }

 protected:
  void rebuild() override;

 private:
  friend class TabRowList;
  QWidget* rowsBox_;
  QVBoxLayout* rows_;
  widgets::Button* reset_;
  core::TabPrefs shown_;
  bool built_ = false;
};

// Opens the sheet over `context`'s window; resolves when it closes.
QCoro::Task<void> showTabSettings(QWidget* context);

}  // namespace browse
