#pragma once
// The mini window's settings panel: shown below its title bar in place of the sections while
// open. It keeps no state of its own; every tap goes to the mini window's preferences' notifier,
// whose new value updates the panel in place (so the scroll position and the keyboard focus stay).
#include <QString>
#include <functional>
#include <memory>

#include "platform/state/consumer.h"

class QScrollArea;

namespace l10n {
class L;
}

namespace desktop {

class MiniPrefs;
class MiniPrefsNotifier;

// The fade time as the panel writes it: whole seconds through the catalog's "{n} sec", else
// that text for 7 with its "7" replaced by one decimal ("1.2 sec"): the catalog only counts.
QString miniFadeText(const l10n::L& l, int ms);
// "HH:MM" moved by `minutes`, wrapped into the day ("00:00" - 30 gives "23:30").
QString shiftQuietTime(const QString& time, int minutes);

class MiniSettings : public state::ConsumerWidget {
  Q_OBJECT
 public:
  explicit MiniSettings(std::function<void()> close, QWidget* parent = nullptr,
                        state::Container* container = nullptr);
  ~MiniSettings() override;

 protected:
  void rebuild() override;
  void paintEvent(QPaintEvent*) override;

 private:
  struct Parts;  // the controls a new value refills

  void build(const MiniPrefs& prefs);
  void fill(const MiniPrefs& prefs);
  MiniPrefsNotifier& miniPrefs();

  std::function<void()> close_;
  QScrollArea* scroll_ = nullptr;
  std::unique_ptr<Parts> parts_;
  const l10n::L* builtFor_ = nullptr;  // the catalog the texts were made in
};

}  // namespace desktop
