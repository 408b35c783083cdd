#pragma once
// The mini window: while the one window has the mini shape, the whole interface. A title bar
// over up to three sections (tracked events with new records, the live ranking, events just
// recorded), or one rotating line in a window lower than 80 px. It refreshes itself while
// shown, fades between its opacity and the idle one as the pointer comes and goes, marks how
// ranked events moved, and announces a newly risen event in the window, with the alert sound
// and with a desktop notice.
#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "app/data/mini_rank.h"
#include "app/data/models.h"
#include "app/data/tracking/track_models.h"
#include "app/desktop/mini/mini_prefs.h"
#include "app/desktop/mini/mini_rules.h"
#include "platform/state/consumer.h"

class QScrollArea;

namespace services {
class Timer;
}

namespace desktop {

namespace mini {
class Bar;
class Sections;
class Strip;
class DragWatch;
}  // namespace mini

class MiniSettings;
class MiniWindowState;
namespace mini {
class DialogWatch;
}

// Made once by the shell and kept. Each time the window takes the mini shape it starts a
// fresh state (no baselines, closed settings); leaving the shape ends that state.
class MiniWindow final : public state::ConsumerWidget {
 public:
  explicit MiniWindow(QWidget* parent = nullptr, state::Container* container = nullptr);
  ~MiniWindow() override;
  MiniWindowState* current() const { return state_; }

 protected:
  void rebuild() override;
  void resizeEvent(QResizeEvent*) override;
  void showEvent(QShowEvent*) override;

 private:
  MiniWindowState* state_ = nullptr;
  std::unique_ptr<mini::DialogWatch> dialogs_;
};

class MiniWindowState final : public state::ConsumerWidget {
 public:
  static constexpr int kFadeStepMs = 33, kMaxFadeSteps = 200, kToggleFadeMs = 200;
  static constexpr int kFirstFadeMs = 1500, kHighlightMs = 40'000, kStripMs = 8000;
  static constexpr int kShowReloadMs = 5000, kMinRefreshSec = 30;
  static constexpr int kStripBelow = 80;  // lower than this: the one-line strip

  explicit MiniWindowState(QWidget* parent = nullptr);
  ~MiniWindowState() override;

  void toggleSettings();
  void setHover(bool over);
  // The window left the mini shape: timers stop and values are no longer compared, while
  // the widget waits to be deleted.
  void end();

  std::optional<double> opacityApplied() const { return applied_; }
  bool settingsOpen() const { return settingsOpen_; }
  bool showsStrip() const { return stripShown_; }
  bool fading() const { return bool(fade_); }
  mini::Bar* bar() const { return bar_; }
  mini::Strip* strip() const { return strip_; }
  mini::Sections* sections() const { return sections_; }

 protected:
  void rebuild() override;
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;

 private:
  struct Notice {
    QString id, title;
  };
  void afterFirstFrame();
  void arrange();
  void startRefresh(int seconds);
  void reload();
  void onVisible(bool visible);
  double target() const;
  void fadeTo(int ms, double target);
  void apply(double opacity);
  void onRanks(const QList<data::RankItem>& ranks, const QSet<QString>& solemn);
  void onTracks(const std::vector<data::TrackRow>& rows);
  void beep();
  qint64 nowMs() const;

  MiniPrefs prefs_ = MiniPrefs::defaults();
  state::AsyncValue<data::MiniRanks> ranks_;
  state::AsyncValue<std::vector<data::TrackRow>> tracks_;
  state::AsyncValue<QList<data::EventItem>> live_;
  bool settingsOpen_ = false;
  bool hover_ = false;
  std::optional<double> applied_;
  std::unique_ptr<services::Timer> fade_, refresh_, highlightClear_, stripTimer_, firstFade_;
  int fadeStep_ = 0, fadeSteps_ = 0;
  double fadeFrom_ = 0, fadeTo_ = 0;
  bool skipped_ = false;
  bool ended_ = false;
  qint64 lastReload_ = 0;  // ms since the epoch
  std::optional<RankPlaces> previousPositions_;
  std::optional<QHash<QString, int>> previousCounts_;
  QHash<QString, RankMove> highlight_, shownMoves_;
  QHash<QString, int> shownSteps_;
  std::optional<Notice> notice_;
  bool welcome_ = false;  // a first start: the way to the main window, until a language is chosen
  std::optional<QDateTime> rankingTime_;
  int stripIndex_ = 0;
  bool stripShown_ = false;
  const void* lastRanks_ = nullptr;   // the ranking value compared last
  const void* lastTracks_ = nullptr;  // the tracking value counted last

  mini::Bar* bar_;
  mini::Strip* strip_;
  QScrollArea* scroll_;
  mini::Sections* sections_;
  QPointer<MiniSettings> panel_;
  std::unique_ptr<mini::DragWatch> drags_;
};

}  // namespace desktop
