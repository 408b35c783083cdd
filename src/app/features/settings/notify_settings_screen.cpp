/*
 * Shows and edits how a signed-in reader is alerted: instant or daily delivery, quiet hours and a
 * switch per tracked event. rebuild() replaces the whole body each time, with the login prompt,
 * the preferences, a retry or a spinner. An edit goes through save(), which puts the new values in
 * local_ at once, sends the changed fields, then keeps the server's answer or restores the old
 * values. While local_ is set it wins over the provider. Event switches take another path:
 * setEventNotify() sends the change and the tracking provider supplies the new state.
 */
#include "app/features/settings/notify_settings_screen.h"
#include "app/data/clock.h"
#include "app/data/inputs.h"

#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/core/navigation.h"
#include "app/core/settings.h"
#include "app/core/theme.h"
#include "app/data/auth/auth.h"
#include "app/features/settings/settings_style.h"
#include "app/l10n/l.h"
#include "app/widgets/app_bar.h"
#include "app/widgets/button.h"
#include "app/widgets/error_retry.h"
#include "app/widgets/page_scroll.h"
#include "app/widgets/ql_scaffold.h"
#include "app/widgets/sec_head.h"
#include "app/widgets/seg_choice.h"
#include "app/widgets/settings_row.h"
#include "app/widgets/spinner.h"
#include "app/widgets/styled_text.h"
#include "app/widgets/switch.h"
#include "app/widgets/time_picker.h"
#include "app/widgets/toast.h"

namespace settings {
using namespace metrics;
namespace {

// Tell pickAndSave() which time a row edits; a value other than the first two counts as the quiet
// end.
constexpr int kDigest = 0, kQuietStart = 1, kQuietEnd = 2;

widgets::StyledText* note(const QString& text, const QString& name) {
  auto* t = new widgets::StyledText;
  t->setObjectName(name);
  t->setBuild([text](const core::Ql& q) {
    return QList<widgets::Span>{
        {text, ui::TextStyle{.pixelSize = kNoteSize, .lineHeight = 1.55, .color = q.muted}}};
  });
  return t;
}

// A hairline under a line of the list.
class Lined : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(QRectF(0, height() - kRuleThickness, width(), kRuleThickness),
               core::Ql::of(this).line);
  }
};

QWidget* eventLine(const data::TrackRow& row, const l10n::L& l,
                   std::function<void(bool)> onSwitch) {
  auto* line = new Lined;
  line->setObjectName(QStringLiteral("notify-row-") + row.eventId);
  auto* h = new QHBoxLayout(line);
  h->setContentsMargins(0, kEventLinePaddingY, 0, kEventLinePaddingY);
  h->setSpacing(kEventLineGap);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(kEventLineTextsGap);
  auto* title = new widgets::StyledText;
  title->setObjectName(QStringLiteral("notify-title"));
  title->setOptions({.maxLines = 2});
  title->setBuild([t = row.title](const core::Ql& q) {
    return QList<widgets::Span>{{t, ui::TextStyle{.pixelSize = kEventLineTitleSize,
                                                  .weight = 700,
                                                  .letterSpacing = -0.2,
                                                  .lineHeight = 1.4,
                                                  .color = q.ink}}};
  });
  texts->addWidget(title);
  if (row.archived) {
    auto* archived = new widgets::StyledText;
    archived->setObjectName(QStringLiteral("notify-archived"));
    archived->setBuild([t = l.trackSecArchive()](const core::Ql& q) {
      return QList<widgets::Span>{{t, core::metaStyle(q)}};
    });
    texts->addWidget(archived);
  }
  h->addLayout(texts, 1);
  auto* sw = new widgets::Switch(row.notify, std::move(onSwitch));
  sw->setObjectName(QStringLiteral("notify-") + row.eventId);
  sw->setAccessibleName(row.title);
  h->addWidget(sw, 0, Qt::AlignVCenter);
  return line;
}

}  // namespace

// Hour and minute fall back separately, to 8 and to 0: "22:30" gives 22:30, "25:10" gives 08:10,
// "7" gives 07:00, "07:75" gives 07:00 and "abc" gives 08:00. A part after a second colon is
// ignored.
QTime pickerStart(const QString& current) {
  const QStringList parts = current.split(QLatin1Char(':'));
  bool ok = false;
  int hour = parts.value(0).toInt(&ok);
  if (!ok || hour < 0 || hour > 23) hour = 8;
  int minute = 0;
  if (parts.size() > 1) {
    minute = parts[1].toInt(&ok);
    if (!ok || minute < 0 || minute > 59) minute = 0;
  }
  return QTime(hour, minute);
}

// Zero-padded 24-hour text, five past seven as "07:05", which pickerStart() reads back to the same
// time.
QString timeText(QTime t) { return t.toString(QStringLiteral("HH:mm")); }

TimeRow::TimeRow(const QString& label, const QString& time, QWidget* parent)
    : ui::TapTarget(parent), time_(time) {
  setAccessibleName(label + QStringLiteral(", ") + time);
  auto* h = new QHBoxLayout(this);
  h->setSpacing(kTimeRowGap);
  applyMargins();
  auto* name = new widgets::StyledText(this);
  name->setBuild([label](const core::Ql& q) {
    return QList<widgets::Span>{
        {label, ui::TextStyle{.pixelSize = kTimeRowLabelSize, .color = q.ink}}};
  });
  h->addWidget(name, 1);
  auto* value = new widgets::StyledText(this);
  value->setObjectName(QStringLiteral("time-value"));
  value->setBuild([time](const core::Ql& q) {
    return QList<widgets::Span>{{time, core::headStyle(kTimeRowTimeSize, {.color = q.ink})}};
  });
  h->addWidget(value);
}

// The chevron's room sits at the end of the reading direction; layouts do not mirror margins.
void TimeRow::applyMargins() {
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  layout()->setContentsMargins(rtl ? kTimeRowChevronRoom : 0, kTimeRowPaddingY,
                               rtl ? 0 : kTimeRowChevronRoom, kTimeRowPaddingY);
}

void TimeRow::changeEvent(QEvent* e) {
  // The screen creates its rows without a parent, so their direction can change once they join the
  // page; the margins are then set again. layout() is null until the constructor has made it.
  if (e->type() == QEvent::LayoutDirectionChange && layout()) applyMargins();
  ui::TapTarget::changeEvent(e);
}

void TimeRow::paintEvent(QPaintEvent*) {
  const core::Ql q = core::Ql::of(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(QRectF(0, height() - kRuleThickness, width(), kRuleThickness), q.line);
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  widgets::paintChevron(
      p, QPointF(rtl ? kTimeRowChevronX : width() - kTimeRowChevronX, height() / 2.0), rtl,
      q.muted);
  paintOverlay(p);
}

NotifySettingsScreen::NotifySettingsScreen(QWidget* parent, state::Container* container)
    : state::ConsumerWidget(parent, container) {
  setObjectName(QStringLiteral("notify-settings-screen"));
  const l10n::L& l = l10n::L::of();
  auto* content = new QWidget;
  bodyHolder_ = new QVBoxLayout(content);
  bodyHolder_->setContentsMargins(0, 0, 0, 0);
  auto* frame = new widgets::QlScaffold(
      widgets::pageScroll(content, QStringLiteral("notify-scroll")),
      new widgets::AppBar(l.notifySettings(), widgets::backAction(read(core::navigatorProvider))),
      nullptr, kPageMaxWidth, this);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(frame);
  // The device-side refresh on resume has nothing to do on the desktop, so no listener.
  rebuildNow();
}

void NotifySettingsScreen::rebuild() {
  // Selects just the id, the part of the login state the body depends on; signed out reads as an
  // empty string.
  const QString user = watch(
      data::authProvider, [](const data::AuthState& s) { return s.user ? s.user->id : QString(); });
  // Another account must not see the first one's values; the same one keeps them.
  if (!user.isEmpty()) {
    // Signing out leaves lastUser_ and local_ alone. Account A, signed out, A again keeps the
    // edited values; A, signed out, B drops them before B's body is built.
    if (!lastUser_.isEmpty() && user != lastUser_) local_.reset();
    lastUser_ = user;
  }
  QWidget* next = nullptr;
  shown_.reset();
  if (user.isEmpty()) {
    next = signedOutBody();
  } else {
    const auto prefs = watch(data::notifyPrefsProvider);
    const auto tracking = watch(data::trackingProvider);
    // local_ comes first: the provider may still hold the values from before an edit, and showing
    // those would undo the edit on screen.
    if (local_)
      shown_ = local_;
    else if (prefs.hasValue())
      shown_ = prefs.value();
    if (shown_) {
      // The preferences show without waiting for the tracked events; a null list gets the same
      // note as an empty one. The pointer is good only during this call, so prefsBody() mustn't
      // keep it.
      next = prefsBody(*shown_, tracking.hasValue() ? &tracking.value() : nullptr);
    } else if (prefs.hasError()) {
      state::Container* c = &container();
      next = new widgets::ErrorRetry([c] { c->invalidate(data::notifyPrefsProvider); });
    } else {
      next = widgets::centredSpinner();
    }
  }
  // The old body goes together with its rows and switches, so no pointer to one of them may be
  // kept across a rebuild.
  delete body_;
  body_ = next;
  bodyHolder_->addWidget(body_);
}

QWidget* NotifySettingsScreen::signedOutBody() {
  const l10n::L& l = l10n::L::of();
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("notify-signed-out"));
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(kNotifyPaddingX, kSignedOutPaddingY, kNotifyPaddingX, kSignedOutPaddingY);
  col->setSpacing(0);
  auto* text = new widgets::StyledText;
  text->setObjectName(QStringLiteral("notify-login-needed"));
  text->setBuild([t = l.notifyLoginNeeded()](const core::Ql& q) {
    return QList<widgets::Span>{
        {t, ui::TextStyle{.pixelSize = kSignedOutTextSize, .lineHeight = 1.5, .color = q.body}}};
  });
  col->addWidget(text);
  col->addSpacing(kSignedOutButtonGap);
  auto* login = new widgets::Button(l.goLogin(), widgets::ButtonKind::filled, [this] {
    read(core::navigatorProvider)->push(QStringLiteral("/login"));
  });
  login->setObjectName(QStringLiteral("notify-login"));
  col->addWidget(login, 0, Qt::AlignLeading);
  col->addStretch(1);
  return box;
}

// Builds the body from one set of values. The handlers copy p, because p refers to shown_, which
// the next rebuild resets, and because save() needs the displayed values both as the base of an
// edit and as the state to return to.
QWidget* NotifySettingsScreen::prefsBody(const data::NotifyPrefs& p,
                                         const std::vector<data::TrackRow>* rows) {
  const l10n::L& l = l10n::L::of();
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("notify-prefs"));
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(kNotifyPaddingX, kNotifyPaddingTop, kNotifyPaddingX,
                          kNotifyPaddingBottom);
  col->setSpacing(0);

  col->addWidget(new widgets::SecHead(l.notifyMode(), std::nullopt, nullptr, false));
  using Mode = widgets::SegChoice<QString>;
  auto* mode = new Mode(
      Mode::Options{{QStringLiteral("instant"), l.notifyInstant()},
                    {QStringLiteral("daily"), l.notifyDaily()}},
      p.mode, [this, p](const QString& m) { save(p, {.mode = m}); }, kModeChoiceHeight,
      kModeChoiceTextSize);
  mode->setObjectName(QStringLiteral("notify-mode"));
  col->addWidget(mode);
  col->addSpacing(kModeToNoteGap);
  const bool daily = p.mode == QLatin1String("daily");
  col->addWidget(
      note(daily ? l.notifyDailySub() : l.notifyInstantSub(), QStringLiteral("notify-mode-note")));
  if (daily) {
    auto* digest = new TimeRow(l.notifyDigestTime(), p.digestTime);
    digest->setObjectName(QStringLiteral("notify-digest"));
    // The returned task is dropped: a QCoro task starts at once and runs on without its handle,
    // here and in the other handlers.
    digest->setOnTap([this, p] { pickAndSave(p, kDigest); });
    col->addWidget(digest);
  }

  col->addSpacing(kSectionGap);
  auto* quiet = new widgets::Switch(p.quietOn, [this, p](bool on) { save(p, {.quietOn = on}); });
  quiet->setObjectName(QStringLiteral("notify-quiet"));
  quiet->setAccessibleName(l.notifyQuiet());
  col->addWidget(new widgets::SecHead(l.notifyQuiet(), std::nullopt, quiet, false));
  col->addWidget(note(l.notifyQuietSub(), QStringLiteral("notify-quiet-note")));
  // Turning quiet hours off leaves both times in the preferences; only their rows are left out.
  if (p.quietOn) {
    auto* start = new TimeRow(l.notifyQuietStart(), p.quietStart);
    start->setObjectName(QStringLiteral("notify-quiet-start"));
    start->setOnTap([this, p] { pickAndSave(p, kQuietStart); });
    col->addWidget(start);
    auto* end = new TimeRow(l.notifyQuietEnd(), p.quietEnd);
    end->setObjectName(QStringLiteral("notify-quiet-end"));
    end->setOnTap([this, p] { pickAndSave(p, kQuietEnd); });
    col->addWidget(end);
  }

  col->addSpacing(kSectionGap);
  // False for a list not loaded yet as well as for an empty one.
  const bool any = rows && !rows->empty();
  auto* perEvent = new widgets::SecHead(
      l.notifyPerEvent(), any ? std::optional(QString::number(rows->size())) : std::nullopt,
      nullptr, false);
  perEvent->setObjectName(QStringLiteral("notify-per-event"));
  col->addWidget(perEvent);
  if (!any) {
    col->addWidget(note(l.notifyPerEventEmpty(), QStringLiteral("notify-per-event-empty")));
  } else {
    for (const data::TrackRow& row : *rows) {
      // A copy of the id, since row belongs to the caller's list, which may be gone when the
      // handler runs.
      const QString id = row.eventId;
      col->addWidget(eventLine(row, l, [this, id](bool on) { setEventNotify(id, on); }));
    }
  }
  col->addStretch(1);
  return box;
}

// Applies one edit: shown is what the reader saw before it, change holds just the edited fields.
// Both come by value, so the coroutine has its own copies after the handler has returned.
QCoro::Task<void> NotifySettingsScreen::save(data::NotifyPrefs shown,
                                             data::NotifyPrefsChange change) {
  data::NotifyPrefs optimistic = shown;
  // Fields not set in change keep their value: an edit with only quietOn leaves a digest time of
  // "08:00" as it was.
  if (change.mode) optimistic.mode = *change.mode;
  if (change.digestTime) optimistic.digestTime = *change.digestTime;
  if (change.quietOn) optimistic.quietOn = *change.quietOn;
  if (change.quietStart) optimistic.quietStart = *change.quietStart;
  if (change.quietEnd) optimistic.quietEnd = *change.quietEnd;
  local_ = optimistic;
  scheduleRebuild();
  QPointer<NotifySettingsScreen> self(this);
  // Added to the request only; the optimistic copy above doesn't carry it.
  change.tz = data::guessTz(read(core::settingsProvider).country(),
                            data::nowOf(*read(data::clockProvider)));
  // The shared pointer keeps the repository alive over the wait even if the screen is destroyed.
  const std::shared_ptr<data::TrackRepo> repo = read(data::trackRepoProvider);
  std::optional<data::NotifyPrefs> answer;
  try {
    auto sent = repo->setNotifyPrefs(change);
    answer = co_await std::move(sent);
  } catch (...) {
  }
  if (!self) co_return;
  // Moving the digest from "08:00" to "09:30" shows "09:30" at once; when the request fails,
  // answer is empty, "08:00" returns and the toast follows.
  local_ = answer ? *answer : shown;
  scheduleRebuild();
  if (!answer) widgets::toast(self, l10n::L::of().errNetwork());
}

QCoro::Task<std::optional<QString>> NotifySettingsScreen::pickTime(QString current) {
  // Qualified because the member of the same name hides the function. No member is touched after
  // the wait; pickAndSave() checks whether the screen is still there.
  auto picking = widgets::pickTime(this, pickerStart(current));
  const std::optional<QTime> chosen = co_await std::move(picking);
  if (!chosen) co_return std::nullopt;
  co_return timeText(*chosen);
}

QCoro::Task<void> NotifySettingsScreen::pickAndSave(data::NotifyPrefs shown, int which) {
  QPointer<NotifySettingsScreen> self(this);
  const QString current = which == kDigest       ? shown.digestTime
                          : which == kQuietStart ? shown.quietStart
                                                 : shown.quietEnd;
  auto picking = pickTime(current);
  const std::optional<QString> time = co_await std::move(picking);
  // A cancelled picker ends here and sends nothing. The screen has to be checked as well, because
  // save() is a member and uses its state.
  if (!self || !time) co_return;
  data::NotifyPrefsChange change;
  if (which == kDigest)
    change.digestTime = *time;
  else if (which == kQuietStart)
    change.quietStart = *time;
  else
    change.quietEnd = *time;
  auto saving = save(shown, change);
  co_await std::move(saving);
}

// Leaves local_ and the switches alone: a success shows up through the tracking provider that
// rebuild() watches, a failure only as a toast.
QCoro::Task<void> NotifySettingsScreen::setEventNotify(QString eventId, bool on) {
  QPointer<NotifySettingsScreen> self(this);
  const std::shared_ptr<data::TrackRepo> repo = read(data::trackRepoProvider);
  try {
    // The switch follows the refetched list, not the tap.
    auto sent = repo->setNotify(eventId, on);
    co_await std::move(sent);
  } catch (...) {
    if (self) widgets::toast(self, l10n::L::of().errNetwork());
  }
}

QWidget* buildNotifySettingsScreen(state::Container& container, const router::RouteState&) {
  return new NotifySettingsScreen(nullptr, &container);
}

}  // namespace settings
