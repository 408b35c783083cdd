/*
 * Shows tracked, ranked and fresh events in a small draggable window whose opacity follows the
 * pointer. MiniWindow holds a MiniWindowState while the mini mode is on and drops it afterwards,
 * so timers and comparison baselines start afresh each time. New provider values take two paths:
 * rebuild() stores them and calls arrange(), which places the children by hand, while listeners
 * compare them with the previous values for moves, notices and sounds. A repeating timer
 * invalidates the providers to bring in the next values. After end() the state must no longer
 * react, although it exists until the event loop deletes it.
 */
#include "app/desktop/mini/mini_window.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "app/core/settings.h"
#include "app/core/theme.h"
#include "app/data/auth/auth.h"
#include "app/data/inputs.h"
#include "app/data/local_time.h"
#include "app/data/providers.h"
#include "app/data/tracking/track_repo.h"
#include "app/desktop/desktop.h"
#include "app/desktop/mini/mini_parts.h"
#include "app/desktop/mini/mini_prefs_store.h"
#include "app/desktop/mini/mini_sections.h"
#include "app/desktop/mini/mini_settings.h"
#include "app/desktop/mini/mini_style.h"
#include "app/features/shell/shell_slots.h"
#include "app/l10n/l.h"
#include "app/widgets/page_scroll.h"
#include "platform/services/debug_log.h"
#include "platform/services/registry.h"
#include "platform/ui/modal.h"

namespace desktop {

using namespace mini::metrics;

namespace mini {

// A press that moves a few pixels on the bar, the sections or the strip moves the window;
// a press that stays put is still a tap. The system move takes the pointer, so it starts
// only once the pointer has moved, and the press it came from is called off.
class DragWatch final : public QObject {
 public:
  explicit DragWatch(const QList<QWidget*>& areas) {
    for (QWidget* area : areas) areas_.append(area);
    // The filter sits on the application because a press goes to whichever child lies under the
    // pointer, not to the area itself.
    qApp->installEventFilter(this);
  }
  ~DragWatch() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The release sent by callOffPress() has to reach its widget. With dragging_ already set, the
    // release case below would swallow it and the widget would stay pressed.
    if (calling_) return false;
    switch (event->type()) {
      case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton) break;
        // An ignored press travels on to the parents: the same press, seen again.
        const bool again =
            pressAt_ && *pressAt_ == e->globalPosition() && pressTime_ == e->timestamp();
        // As an ignored press climbs through parents inside an area, pressed_ follows it and ends
        // at the last one that saw it. Parents outside the areas leave the stored press alone,
        // thanks to `again`.
        if (QWidget* w = inArea(watched)) {
          pressAt_ = e->globalPosition();
          pressTime_ = e->timestamp();
          pressed_ = w;
          dragging_ = false;
        } else if (!again) {
          pressAt_.reset();
          dragging_ = false;
        }
        break;
      }
      case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (!pressAt_ || dragging_ || !(e->buttons() & Qt::LeftButton)) break;
        // The distance is horizontal plus vertical travel: 6 pixels right and 5 down count as 11.
        if ((e->globalPosition() - *pressAt_).manhattanLength() < QApplication::startDragDistance())
          break;
        dragging_ = true;
        // Dropping the start point here keeps later moves of the same press from starting a second
        // drag; dragging_ stays set until the release or the next press.
        pressAt_.reset();
        Desktop* d = Desktop::of(pressed_);
        callOffPress(e->globalPosition());
        if (d) d->startDrag();
        return true;
      }
      case QEvent::MouseButtonRelease:
        pressAt_.reset();
        if (dragging_ && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
          dragging_ = false;
          return true;  // the end of a move is no tap
        }
        break;
      default:
        break;
    }
    return false;
  }

 private:
  QWidget* inArea(QObject* watched) const {
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w) return nullptr;
    for (QWidget* area : areas_) {
      // The widget itself is returned, not its area, since it is the one that must be told to
      // forget the press. Hidden areas are passed over, so the bar does not count while the strip
      // replaces it.
      if (area && area->isVisible() && (area == w || area->isAncestorOf(w))) return w;
    }
    return nullptr;
  }
  // A release far outside the pressed widget: it forgets the press without a tap.
  void callOffPress(QPointF global) {
    if (!pressed_) return;
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(-1e4, -1e4), global, Qt::LeftButton,
                   Qt::NoButton, Qt::NoModifier);
    calling_ = true;
    QCoreApplication::sendEvent(pressed_, &up);
    calling_ = false;
  }

  // Guarded pointers: an area destroyed before this object turns null and is skipped.
  QList<QPointer<QWidget>> areas_;
  // Set from a left press inside an area until it is released, becomes a drag, or another left
  // press replaces it.
  std::optional<QPointF> pressAt_;
  quint64 pressTime_ = 0;
  QPointer<QWidget> pressed_;
  bool dragging_ = false;
  bool calling_ = false;
};

}  // namespace mini

namespace {

// These keys must equal the `key` values of the preferences' sections, because arrange() looks up
// each section's lines by that key.
const QString kTrackingKey = QStringLiteral("tracking");
const QString kRankKey = QStringLiteral("rank");
const QString kFreshKey = QStringLiteral("fresh");

// True for a value with no reload in progress. A value still held while loading is the previous
// one, and comparing it would waste a baseline on old data.
template <class T>
bool settled(const state::AsyncValue<T>& v) {
  return v.hasValue() && !v.isLoading();
}

// Missing and whitespace-only text both give nullopt, so a row gets no blank second line.
std::optional<QString> trimmedText(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  const QString t = text->trimmed();
  if (t.isEmpty()) return std::nullopt;
  return t;
}

QString miniSectionTitle(const l10n::L& l, const QString& key) {
  if (key == kTrackingKey) return l.miniTracking();
  if (key == kRankKey) return l.rankingTitle();
  // Any key other than the first two gets this title.
  return l.miniFresh();
}

// The second line of a ranking row for any count; the catalog is looked up when it is made,
// so a row still counting across a change of language never holds the old one.
QString entriesText(qint64 count, bool trends) {
  const l10n::L& l = l10n::L::of();
  QString text = l.deskNewEntries(int(count));
  if (trends) text += QStringLiteral(" · ") + l.rankTrending();
  return text;
}

}  // namespace

namespace mini {

// A dialog drawn inside the window while it has the mini shape would be squeezed into the
// corner: the main shape returns for it. Dialogs cover the window as its own children, so
// their arrival is seen there; checked on the next turn, once the new child is fully made.
class DialogWatch final : public QObject {
 public:
  // `view`: the mini window, whose container holds the desktop.
  DialogWatch(QWidget* window, QWidget* view) : window_(window), view_(view) {
    window->installEventFilter(this);
  }
  ~DialogWatch() override {
    // The window can be destroyed before this watcher, in which case the guarded pointer is null
    // and there is no filter to remove.
    if (window_) window_->removeEventFilter(this);
  }
  QWidget* window() const { return window_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::ChildAdded) {
      // With `this` as context, the pending check is dropped if the watcher is destroyed first.
      QTimer::singleShot(0, this, [this] { check(); });
    }
    return false;
  }

 private:
  void check() {
    Desktop* d = Desktop::of(view_);
    if (!d || !d->inMini()) return;
    // Only direct children of the window count; a modal host deeper in the widget tree does not
    // bring the main shape back.
    if (window_->findChildren<ui::ModalHost*>(Qt::FindDirectChildrenOnly).isEmpty()) return;
    services::debugLog(QStringLiteral("mini: a dialog opens the main window"));
    d->openMain();
  }

  QPointer<QWidget> window_;
  QPointer<QWidget> view_;
};

}  // namespace mini

// The shell's widget.

MiniWindow::MiniWindow(QWidget* parent, state::Container* container)
    : ConsumerWidget(parent, container) {
  setObjectName(QStringLiteral("mini-window"));
  rebuildNow();
}

MiniWindow::~MiniWindow() = default;

void MiniWindow::showEvent(QShowEvent*) {
  // The enclosing window is known for certain only once this widget is shown, and it can change if
  // the widget is moved to another one. The watcher is therefore made here, and remade when the
  // window differs. A widget that is its own window gets none.
  if (window() != this && (!dialogs_ || dialogs_->window() != window())) {
    dialogs_ = std::make_unique<mini::DialogWatch>(window(), this);
  }
}

void MiniWindow::rebuild() {
  const bool mini = watch(shell::miniModeProvider);
  if (mini && !state_) {
    state_ = new MiniWindowState(this);
    state_->setGeometry(rect());
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    state_->show();
  } else if (!mini && state_) {
    // Deletion is deferred, so the timers are stopped now; otherwise they could still fire in a
    // state that is no longer shown.
    state_->end();
    state_->hide();
    state_->deleteLater();  // a tap inside it may have led here
    state_ = nullptr;
  }
}

void MiniWindow::resizeEvent(QResizeEvent*) {
  if (state_) state_->setGeometry(rect());
}

// The state.

MiniWindowState::MiniWindowState(QWidget* parent) : ConsumerWidget(parent) {
  setObjectName(QStringLiteral("mini-window-state"));
  bar_ = new mini::Bar(this);
  strip_ = new mini::Strip(this);
  strip_->hide();
  sections_ = new mini::Sections;
  scroll_ = widgets::pageScroll(sections_, QStringLiteral("mini-sections-scroll"));
  scroll_->setParent(this);
  // The scroll area's viewport is listed rather than the scroll area, so a press on a scroll bar
  // does not move the window.
  drags_ = std::make_unique<mini::DragWatch>(QList<QWidget*>{bar_, scroll_->viewport(), strip_});
  lastReload_ = nowMs();
  // Until a language has been chosen, the welcome notice stands over the sections, unless an event
  // notice takes its place.
  welcome_ = !container().notifier(core::settingsProvider).languageChosen();
  // The first build comes before the listeners and the refresh timer because it fills prefs_,
  // whose interval startRefresh() needs.
  rebuildNow();

  listen(shell::windowVisibleProvider, [this](bool visible) { onVisible(visible); });
  startRefresh(prefs_.refreshSec());
  listen(miniPrefsProvider, [this](const std::optional<MiniPrefs>& prev, const MiniPrefs& next) {
    // Stored before anything else, since target() below reads the opacity from prefs_.
    prefs_ = next;
    if (!prev) return;
    // The timer restarts only for a changed interval, so altering another preference does not push
    // back the next reload.
    if (prev->refreshSec() != next.refreshSec()) startRefresh(next.refreshSec());
    if (prev->opacity() != next.opacity() || prev->idleOpacityRaw() != next.idleOpacityRaw())
      fadeTo(0, target());
  });
  listen(data::miniRankProvider, [this](const state::AsyncValue<data::MiniRanks>& v) {
    // The value handled last is remembered, so hearing of the same value again does not compare it
    // with itself and wipe out the moves just found.
    if (settled(v) && v.valueOrNull() != lastRanks_) {
      lastRanks_ = v.valueOrNull();
      ranks_ = v;  // the rows shown are the ranking compared, not the last rebuild's
      onRanks(v.value().ranks, v.value().solemn);
    }
  });
  listen(data::trackingProvider, [this](const state::AsyncValue<std::vector<data::TrackRow>>& v) {
    if (settled(v) && v.valueOrNull() != lastTracks_) {
      lastTracks_ = v.valueOrNull();
      tracks_ = v;
      onTracks(v.value());
    }
  });
  // A new language or country: the next values only set the baselines again.
  listen(data::contentKeyProvider, [this](const QString&) {
    previousPositions_.reset();
    previousCounts_.reset();
  });
  // The timer keeps running while the bar and sections are shown, but the index advances only
  // while the strip is visible.
  stripTimer_ = container().read(data::clockProvider)->repeating(kStripMs, [this] {
    if (!stripShown_) return;
    ++stripIndex_;
    arrange();
  });
  QTimer::singleShot(0, this, [this] {
    // The state may have been ended in the meantime and be waiting for its deletion.
    if (!ended_) afterFirstFrame();
  });
}

MiniWindowState::~MiniWindowState() = default;

// Stops the state ahead of its deletion: releasing the handles cancels the timers, and ended_
// makes onRanks(), onTracks() and the deferred first step do nothing.
void MiniWindowState::end() {
  ended_ = true;
  fade_.reset();
  refresh_.reset();
  highlightClear_.reset();
  stripTimer_.reset();
  firstFade_.reset();
}

qint64 MiniWindowState::nowMs() const {
  return container().read(data::clockProvider)->nowMicros() / 1000;
}

void MiniWindowState::rebuild() {
  // Watching just the locale rebuilds the texts after a change of language without reacting to
  // other settings.
  watch(core::settingsProvider, [](const core::AppSettings& s) { return s.locale; });
  // Once cleared, the welcome does not come back during this state's life.
  if (welcome_ && container().notifier(core::settingsProvider).languageChosen()) welcome_ = false;
  prefs_ = watch(miniPrefsProvider);
  tracks_ = watch(data::trackingProvider);
  ranks_ = watch(data::miniRankProvider);
  live_ = watch(data::homeLiveProvider);
  arrange();
}

void MiniWindowState::afterFirstFrame() {
  // Gives the first fade its starting point: the window is taken to be at the active opacity, then
  // moves to target() after kFirstFadeMs.
  applied_ = prefs_.opacity();
  // A missing baseline means no listener has delivered a ranking yet. One that was settled
  // beforehand is taken in here, and the tracked counts below are treated the same way.
  if (!previousPositions_) {
    const auto ranks = read(data::miniRankProvider);
    if (settled(ranks)) {
      lastRanks_ = ranks.valueOrNull();
      ranks_ = ranks;
      onRanks(ranks.value().ranks, ranks.value().solemn);
    }
  }
  if (!previousCounts_) {
    const auto tracks = read(data::trackingProvider);
    if (settled(tracks)) {
      lastTracks_ = tracks.valueOrNull();
      tracks_ = tracks;
      onTracks(tracks.value());
    }
  }
  firstFade_ = container().read(data::clockProvider)->singleShot(kFirstFadeMs, [this] {
    fadeTo(prefs_.idleFadeMs(), target());
  });
}

// Recomputes the whole window from the stored values, so it can be called after any change. Three
// outcomes exclude each other: the strip in a very low window, the settings panel, or the
// sections. The first two return early.
void MiniWindowState::arrange() {
  const l10n::L& l = l10n::L::of();
  const double x = miniFontSize(prefs_.fontScale());
  // Quiet hours override the chosen highlight style.
  const QString mode = prefs_.quietNow(data::localNow(*container().read(data::clockProvider)))
                           ? QStringLiteral("none")
                           : prefs_.highlight();

  // The lines of each section, from the providers' latest values.
  QHash<QString, QList<mini::Line>> lines;
  // Tells "nothing new" from "nothing tracked". With three unarchived events and no new entries it
  // becomes true and the section shows a text; with archived events alone it stays false and the
  // section has no lines.
  bool trackingEmpty = false;
  if (const auto* rows = tracks_.valueOrNull()) {
    bool active = false;
    for (const data::TrackRow& r : *rows) {
      if (r.archived) continue;
      active = true;
      if (r.newCount <= 0) continue;
      mini::Line line;
      line.id = r.eventId;
      line.title = r.title;
      line.sub = trimmedText(r.latestTitle);
      line.tag = l.trackNewN(r.newCount);
      line.solemn = r.memorial || r.sensitive;
      lines[kTrackingKey].append(line);
    }
    trackingEmpty = active && lines.value(kTrackingKey).isEmpty();
  }
  if (const data::MiniRanks* ranks = ranks_.valueOrNull()) {
    for (qsizetype i = 0; i < std::min<qsizetype>(10, ranks->ranks.size()); ++i) {
      const data::RankItem& r = ranks->ranks[i];
      mini::Line line;
      line.id = r.event_id;
      line.title = r.title;
      line.rank = int(i + 1);
      line.sub = entriesText(r.new_entries, r.trends);
      line.solemn = ranks->solemn.contains(r.event_id);
      // An event without a recorded move leaves the field unset, which differs from a recorded
      // value.
      if (shownMoves_.contains(r.event_id)) line.move = shownMoves_.value(r.event_id);
      line.steps = shownSteps_.value(r.event_id, 0);
      line.changed = highlight_.contains(r.event_id);
      line.count = r.new_entries;
      line.subOf = [trends = r.trends](qint64 n) { return entriesText(n, trends); };
      lines[kRankKey].append(line);
    }
  }
  if (const auto* events = live_.valueOrNull()) {
    for (const data::EventItem& e : *events) {
      mini::Line line;
      line.id = e.id;
      line.title = e.title;
      line.sub = trimmedText(e.latest_title);
      line.solemn = e.memorial || e.sensitive;
      lines[kFreshKey].append(line);
    }
  }
  QHash<QString, int> counts;
  for (const QString& key : {kTrackingKey, kRankKey, kFreshKey})
    counts.insert(key, int(lines.value(key).size()));
  // Reserves one line for the text that stands in for the rows; a count of 0 would leave it out of
  // the plan's reckoning.
  if (trackingEmpty) counts[kTrackingKey] = 1;
  const QList<MiniSection> order = prefs_.sections();

  const int w = width(), h = height();
  stripShown_ = h < kStripBelow;
  strip_->setVisible(stripShown_);
  bar_->setVisible(!stripShown_);
  if (stripShown_) {
    scroll_->hide();
    // The open panel is hidden, not deleted, so it returns as it was when the window grows again.
    if (panel_) panel_->hide();
    QList<mini::Line> joined;
    // The strip cycles through the lines the sections may show, in the user's order and within
    // each section's limit.
    for (const MiniSection& s : order) joined += lines.value(s.key).mid(0, s.lines);
    std::optional<mini::Line> shown;
    // The index only grows, while the list can change length at any time, so the remainder picks
    // the line: index 7 with 3 lines gives joined[1], the second.
    if (!joined.isEmpty()) shown = joined[stripIndex_ % joined.size()];
    // The empty text waits for a first ranking, so the strip does not claim there is nothing while
    // data is still loading.
    strip_->set(shown, x, ranks_.hasValue() ? l.widgetEmpty() : QString());
    strip_->setGeometry(rect());
    return;
  }

  mini::BarLook bar;
  if (rankingTime_) bar.asOf = l.rankAsOf(rankingTime_->toString(QStringLiteral("HH:mm")));
  bar.pinned = prefs_.pinTop();
  bar.settingsOpen = settingsOpen_;
  bar.toggle = [this] { toggleSettings(); };
  bar_->setGeometry(0, 0, w, mini::kBarHeight);
  bar_->setLook(std::move(bar));
  const QRect body(0, mini::kBarHeight, w, std::max(0, h - mini::kBarHeight));
  if (settingsOpen_) {
    // Created once per opening and then kept, because arrange() runs again on each data change and
    // a new panel would lose its scroll position and focus.
    if (!panel_) panel_ = new MiniSettings([this] { toggleSettings(); }, this);
    panel_->setGeometry(body);
    panel_->show();
    scroll_->hide();
    return;
  }
  if (panel_) {
    panel_->hide();
    panel_->deleteLater();  // its own close button may be what closed it
    panel_ = nullptr;
  }
  scroll_->setGeometry(body);
  scroll_->show();

  const double rowHeight = miniRowHeight(x);
  const bool noticeShown = notice_ || welcome_;
  // Height left for the sections. A notice takes one row and its gap: with rows 30 high, 6 + 30 =
  // 36 pixels less.
  const double available =
      h - mini::kBarHeight - kSectionsBottom - (noticeShown ? kNoticeGap + rowHeight : 0);
  const MiniLinePlan plan = planMiniLines(counts, order, x, available);
  // The plan knows the height but not the width, so a window 239 wide falls back to one line a row
  // even where two would fit.
  const bool twoLines = plan.twoLines && w >= kTwoLinesMinWidth;

  mini::SectionsData content;
  content.fontSize = x;
  // An event notice goes before the welcome, which reappears once the notice is closed if no
  // language has been chosen.
  if (notice_) {
    // Copied for the tap handler, as notice_ may be replaced or cleared before the tap comes.
    const QString id = notice_->id;
    content.notice = mini::NoticeData{l.miniNewBig(), notice_->title, l.miniClose(),
                                      [this, id] {
                                        if (Desktop* d = Desktop::of(this)) d->openEvent(id);
                                      },
                                      [this] {
                                        notice_.reset();
                                        arrange();
                                      }};
  } else if (welcome_) {
    // A first start opens this shape: the way to the main window shows, not only as a tip.
    content.notice = mini::NoticeData{l.appName(), l.miniOpenMain(), l.miniClose(),
                                      [this] {
                                        if (Desktop* d = Desktop::of(this)) d->openMain();
                                      },
                                      [this] {
                                        welcome_ = false;
                                        arrange();
                                      }};
  }
  // Said only once a ranking is there; before that, an empty plan may just mean that nothing has
  // loaded.
  if (plan.sections.isEmpty() && ranks_.hasValue()) content.allHidden = l.miniAllHidden();
  for (const MiniSection& p : plan.sections) {
    mini::SectionData section;
    section.key = p.key;
    section.title = miniSectionTitle(l, p.key);
    if (p.key == kTrackingKey && trackingEmpty) {
      section.empty = l.miniEmpty();
    } else {
      const QList<mini::Line> shown = lines.value(p.key).mid(0, p.lines);
      for (qsizetype i = 0; i < shown.size(); ++i) {
        section.rows.append(mini::RowData{shown[i], i == 0, twoLines, x, mode, l.miniNewTag()});
      }
    }
    content.sections.append(std::move(section));
  }
  sections_->set(std::move(content));
}

void MiniWindowState::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), core::Ql::of(this).bg);
}

// No layout manager is involved, so each new size needs a full arrangement, which may also switch
// between strip and sections.
void MiniWindowState::resizeEvent(QResizeEvent*) { arrange(); }

// Refresh.

void MiniWindowState::startRefresh(int seconds) {
  // Restarting counts a full interval from now. Settings below kMinRefreshSec are raised to it.
  refresh_.reset();
  refresh_ = container()
                 .read(data::clockProvider)
                 ->repeating(std::max(seconds, kMinRefreshSec) * 1000, [this] { reload(); });
}

void MiniWindowState::reload() {
  if (!read(shell::windowVisibleProvider)) {
    // Nothing is fetched while the window is hidden; the missed turn is remembered so that
    // onVisible() makes up for it at once.
    skipped_ = true;
    return;
  }
  skipped_ = false;
  lastReload_ = nowMs();
  container().invalidate(data::trackingProvider);
  container().invalidate(data::homeRankingProvider);
  container().invalidate(data::homeLiveProvider);
}

void MiniWindowState::onVisible(bool visible) {
  // Showing the window reloads if a turn was missed or the last reload is older than
  // kShowReloadMs; quick hiding and showing does not.
  if (visible && (skipped_ || nowMs() - lastReload_ > kShowReloadMs)) reload();
}

// Opacity.

double MiniWindowState::target() const {
  // An open settings panel counts like the pointer being over the window, so the panel does not
  // dim when the pointer leaves.
  return hover_ || settingsOpen_ ? prefs_.opacity() : prefs_.idleOpacity();
}

void MiniWindowState::apply(double opacity) {
  applied_ = opacity;
  if (Desktop* d = Desktop::of(this)) d->setMiniOpacity(opacity);
}

// Cancels any running fade and starts from the opacity last applied, so reversing halfway causes
// no jump. With nothing applied yet, start and goal are equal and the goal is set at once, as it
// is for zero time or a difference under 0.005.
void MiniWindowState::fadeTo(int ms, double to) {
  fade_.reset();
  const double from = applied_.value_or(to);
  if (ms <= 0 || std::abs(to - from) < 0.005) {
    apply(to);
    return;
  }
  fadeFrom_ = from;
  fadeTo_ = to;
  fadeStep_ = 0;
  // The time is rounded up to whole steps. As the step length is fixed, kMaxFadeSteps also limits
  // how long a fade can last.
  fadeSteps_ = std::clamp(int(std::ceil(ms / double(kFadeStepMs))), 1, kMaxFadeSteps);
  // A step only sets the window's opacity: nothing is built or laid out again.
  fade_ = container().read(data::clockProvider)->repeating(kFadeStepMs, [this] {
    ++fadeStep_;
    if (fadeStep_ >= fadeSteps_) {
      fade_.reset();
      apply(fadeTo_);
      return;
    }
    // Linear: from 1.0 to 0.6 in 10 steps, step 5 gives 0.8. The last step sets fadeTo_ itself,
    // free of rounding.
    apply(fadeFrom_ + (fadeTo_ - fadeFrom_) * fadeStep_ / fadeSteps_);
  });
}

void MiniWindowState::setHover(bool over) {
  // A repeated enter or leave must not restart a fade already under way.
  if (over == hover_) return;
  hover_ = over;
  const int ms = prefs_.idleFadeMs();
  // Waking takes at most kToggleFadeMs, so the window is quickly readable, while going idle takes
  // the full time set.
  fadeTo(over ? std::min(ms, kToggleFadeMs) : ms, target());
}

void MiniWindowState::enterEvent(QEnterEvent* e) {
  setHover(true);
  ConsumerWidget::enterEvent(e);
}

void MiniWindowState::leaveEvent(QEvent* e) {
  setHover(false);
  ConsumerWidget::leaveEvent(e);
}

void MiniWindowState::toggleSettings() {
  // Changed first, because both arrange() and target() read it.
  settingsOpen_ = !settingsOpen_;
  arrange();
  fadeTo(kToggleFadeMs, target());
}

// Rankings and tracked counts.

void MiniWindowState::onRanks(const QList<data::RankItem>& ranks, const QSet<QString>& solemn) {
  if (ended_) return;
  const bool quiet = prefs_.quietNow(data::localNow(*container().read(data::clockProvider)));
  QList<RankEntry> current;
  // Comparison and highlights cover the first ten places, the same ones arrange() shows.
  for (qsizetype i = 0; i < std::min<qsizetype>(10, ranks.size()); ++i)
    current.append({ranks[i].event_id, int(i + 1)});
  QHash<QString, RankMove> moves = rankMoves(previousPositions_, current);
  for (auto it = moves.begin(); it != moves.end();) {
    // Solemn events lose their move, so arrange() gives them neither a move nor a highlight.
    it = solemn.contains(it.key()) ? moves.erase(it) : std::next(it);
  }
  const QHash<QString, int> steps = rankSteps(previousPositions_, current);
  const std::optional<QString> big = bigEventId(previousPositions_, current);
  const bool compared = previousPositions_.has_value();
  RankPlaces positions;
  // All places are kept, not just ten, so the next comparison knows that an event now third was
  // fourteenth before. This must follow the three comparisons above, which need the old places.
  for (qsizetype i = 0; i < ranks.size(); ++i) positions.insert(ranks[i].event_id, int(i + 1));
  previousPositions_ = positions;

  QString bigTitle;
  if (big) {
    for (const data::RankItem& r : ranks) {
      if (r.event_id == *big) bigTitle = r.title;
    }
  }
  rankingTime_ = data::localNow(*container().read(data::clockProvider));
  // Quiet hours drop the passing highlight, while the lasting moves below are still updated.
  highlight_ = quiet ? QHash<QString, RankMove>() : moves;
  // Without a baseline, as at the start or after a change of language, the moves on show are left
  // as they are.
  if (compared) {
    shownMoves_ = moves;
    shownSteps_ = steps;
  }
  // A ranking without a big event leaves an earlier notice standing until the user closes it.
  if (big) notice_ = Notice{*big, bigTitle};
  services::debugLog(QStringLiteral("mini: ranking of %1, %2 moved%3")
                         .arg(ranks.size())
                         .arg(compared ? moves.size() : 0)
                         .arg(big ? QStringLiteral(", notice ") + *big : QString()));
  arrange();

  // Cancels the previous countdown, which would otherwise cut the new highlight short.
  highlightClear_.reset();
  if (!highlight_.isEmpty()) {
    highlightClear_ = container().read(data::clockProvider)->singleShot(kHighlightMs, [this] {
      highlight_.clear();
      arrange();
    });
  }
  // The notice appears even in quiet hours and for solemn events; the sound and the system
  // notification do not.
  if (big && !quiet && !solemn.contains(*big)) {
    if (prefs_.sound()) beep();
    Desktop* d = Desktop::of(this);
    if (prefs_.osNotify() && d) d->notifyBigEvent(*big, bigTitle);
  }
}

void MiniWindowState::onTracks(const std::vector<data::TrackRow>& rows) {
  if (ended_) return;
  const bool signedIn = read(data::authProvider).user.has_value();
  const std::optional<QHash<QString, int>> old = std::move(previousCounts_);
  QHash<QString, int> counts;
  for (const data::TrackRow& r : rows) counts.insert(r.eventId, r.newCount);
  // The baseline is stored before the early return, so a rise during quiet hours does not sound
  // later when they end.
  previousCounts_ = std::move(counts);
  if (!old || !prefs_.sound() ||
      prefs_.quietNow(data::localNow(*container().read(data::clockProvider))))
    return;
  // One beep covers any number of rows. A count going from 2 to 5 qualifies, a newly tracked event
  // does not, since it has no old count. The row's notify flag matters only when signed in.
  const bool rose = std::any_of(rows.begin(), rows.end(), [&](const data::TrackRow& r) {
    return !r.archived && !r.memorial && !r.sensitive && (!signedIn || r.notify) &&
           old->contains(r.eventId) && r.newCount > old->value(r.eventId);
  });
  if (rose) beep();
}

void MiniWindowState::beep() {
  try {
    // A null alert sound means there is nothing to play.
    if (services::AlertSound* sound = read(data::servicesProvider)->alertSound()) sound->play();
  } catch (...) {
    // A failing alert sound is ignored.
  }
}

}  // namespace desktop
