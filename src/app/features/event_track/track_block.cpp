/*
 * Builds the event page's tracking block and its update-check link. Both take what they show from
 * the page's TrackController and rebuild their content when it emits changed(); the block also
 * rebuilds when the page brings a new value of the event. Taps go the other way, into the
 * controller's coroutines, whose effects come back through the same signal. A tap can therefore
 * replace the very widget that is handling it, so old parts are retired and not deleted on the
 * spot.
 */
#include "app/features/event_track/track_block.h"
#include "app/data/clock.h"
#include "app/data/inputs.h"
#include "app/features/event_track/event_track_style.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include "app/core/navigation.h"
#include "app/data/providers.h"
#include "app/features/event/event_screen.h"
#include "app/features/event/event_sections.h"
#include "app/features/event/event_values.h"
#include "app/features/event_track/track_controller.h"
#include "app/l10n/l.h"
#include "app/widgets/text_link.h"
#include "platform/intl/date_format.h"
#include "platform/intl/local_zone.h"
#include "platform/ui/accessibility.h"

namespace eventpage {
using namespace trackmetrics;
namespace {

using widgets::Span;
using widgets::StyledText;

// Drops a shown part that may be running its own tap handler: out of the tree now, deleted
// once the handler has returned.
void retire(QWidget* w) {
  // On the first draw there is nothing to replace yet.
  if (!w) return;
  w->hide();
  // Leaving the parent also takes the widget out of the parent's layout, so it holds no space
  // beside its replacement while it waits for deletion.
  w->setParent(nullptr);
  w->deleteLater();
}

// Copies the text and the style function into the builder. The style is worked out from the theme
// handed to the builder, so callers pass a function of the theme and not a fixed colour.
StyledText* smallText(const QString& t, std::function<ui::TextStyle(const core::Ql&)> style) {
  auto* w = new StyledText;
  w->setBuild([t, style](const core::Ql& ql) { return QList<Span>{{t, style(ql)}}; });
  return w;
}

// "3 new since your last visit", the day of that visit, and an arrow down to them.
class SinceBand : public widgets::Themed<ui::TapTarget> {
 public:
  SinceBand(int n, const QString& lastSeen, bool quiet, std::function<void()> onTap)
      : Themed(ui::TapTarget::Feedback::overlay, nullptr), quiet_(quiet) {
    setObjectName(QStringLiteral("since-band"));
    ui::setAccessibleRole(this, QAccessible::Button);
    setOverlayRadius(kSinceBandCornerRadius);
    setOnTap(std::move(onTap));
    const l10n::L& l = l10n::L::of();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kSinceBandPaddingStart, kSinceBandPaddingY, kSinceBandPaddingEnd,
                            kSinceBandPaddingY);
    row->setSpacing(kSinceBandInnerGap);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(kSinceTextsGap);
    // A quiet band has no fill, so its text takes the theme's ink; on the gold fill the text keeps
    // one fixed colour whatever the theme.
    auto colour = [quiet](const core::Ql& ql) {
      return quiet ? ql.ink : QColor::fromRgba(TrackButton::kOnGold);
    };
    auto* count = smallText(l.trackSinceLast(n), [colour](const core::Ql& ql) {
      return ui::TextStyle{
          .pixelSize = kSinceCountSize, .weight = 800, .letterSpacing = -0.3, .color = colour(ql)};
    });
    count->setObjectName(QStringLiteral("since-count"));
    texts->addWidget(count);
    auto* when = smallText(l.lastSeenOn(lastSeen), [colour](const core::Ql& ql) {
      QColor c = colour(ql);
      c.setAlphaF(0.78);
      return ui::TextStyle{.pixelSize = kSinceDateSize, .color = c};
    });
    when->setObjectName(QStringLiteral("since-date"));
    texts->addWidget(when);
    row->addLayout(texts, 1);
    auto* arrow = smallText(QStringLiteral("\u2193"), [colour](const core::Ql& ql) {
      return ui::TextStyle{.pixelSize = kSinceArrowSize, .weight = 700, .color = colour(ql)};
    });
    row->addWidget(arrow, 0, Qt::AlignVCenter);
    // The band reads as one button, so both texts are joined into its name and the arrow is left
    // out.
    setAccessibleName(l.trackSinceLast(n) + QStringLiteral(", ") + l.lastSeenOn(lastSeen));
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side, so that a 1-wide pen centred on the outline stays inside the
    // widget: at width 100 the outline runs from 0.5 to 99.5 and the stroke covers 0 to 100.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (quiet_) {
      p.setPen(QPen(ql().line, kSinceBandBorderWidth));
      p.setBrush(Qt::NoBrush);
    } else {
      p.setPen(Qt::NoPen);
      p.setBrush(QColor::fromRgba(TrackButton::kGold));
    }
    p.drawRoundedRect(r, kSinceBandCornerRadius, kSinceBandCornerRadius);
    // Qt allows one active painter per widget, so this one ends before the base class paints over
    // the fill.
    p.end();
    Themed::paintEvent(e);
  }

 private:
  bool quiet_;
};

// The link is rebuilt on each change of the controller, because its label and colour depend on
// whether a check is running.
class CheckLink : public QWidget {
 public:
  CheckLink(EventScreen& page, const data::EventItem& event) {
    setObjectName(QStringLiteral("check-link"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    TrackController* controller = &TrackController::of(page);
    QPointer<EventScreen> at(&page);
    const auto draw = [this, controller, at, event] {
      // checkLatest() emits changed() before its first wait, so this can run inside the tap
      // handler of the link being replaced.
      retire(link_);
      const l10n::L& l = l10n::L::of();
      const bool checking = controller->checking();
      const core::Ql ql = core::Ql::of(this);
      link_ = new widgets::TextLink(
          checking ? l.checking() : l.checkLatest(),
          [controller, at, event] {
            // The page may be gone by the time of the tap, and a tap during a running check does
            // nothing.
            if (!at || controller->checking()) return;
            // The event as shown at the moment of the tap.
            const data::EventItem* shown = nullptr;
            // Kept in a local because `shown` points into it and must stay valid until the call
            // below.
            const auto value = at->container().read(data::eventProvider(at->id()));
            shown = value.valueOrNull();
            // The entry count passed here becomes the baseline for new records. If the link was
            // built with 10 records and the page now shows 12, the old event would make a check
            // that finds nothing announce 2 new ones. The captured event serves only when the
            // provider has no value.
            controller->checkLatest(shown ? *shown : event);  // runs on
          },
          {.size = kCheckLatestSize, .color = checking ? ql.muted : ql.ink});
      link_->setObjectName(QStringLiteral("check-latest"));
      layout()->addWidget(link_);
    };
    draw();
    connect(controller, &TrackController::changed, this, draw);
  }

 private:
  QPointer<QWidget> link_;
};

}  // namespace

// When tracking, only a running change disables the button. When not tracking, a state still
// loading disables it too, since a tap could otherwise start tracking an event that turns out to
// be tracked already.
TrackButton::TrackButton(bool tracking, bool loading, bool busy, bool quiet,
                         std::function<void()> onTap)
    : tracking_(tracking), quiet_(quiet), enabled_(tracking ? !busy : !(loading || busy)) {
  setObjectName(tracking ? QStringLiteral("track-on") : QStringLiteral("track-off"));
  ui::setAccessibleRole(this, QAccessible::Button);
  setMinimumHeight(kTrackButtonMinHeight);
  setPadding(QMarginsF(kTrackButtonPaddingStart, kTrackButtonPaddingY, kTrackButtonPaddingEnd,
                       kTrackButtonPaddingY));
  setOptions({.maxLines = 1});
  const l10n::L& l = l10n::L::of();
  const QString label = tracking ? l.trackingBtn() : l.trackBtn();
  setBuild([this, tracking, label](const core::Ql& ql) {
    const QColor ink = tracking ? ql.ink : quiet_ ? ql.onAccent : QColor::fromRgba(kOnGold);
    return QList<Span>{
        {tracking ? QStringLiteral("\u2713  ") : QStringLiteral("+  "),
         ui::TextStyle{.pixelSize = tracking ? kTrackMarkSizeOn : kTrackMarkSizeOff,
                       .weight = 800,
                       .color = ink}},
        {label, ui::TextStyle{.pixelSize = kTrackLabelSize, .weight = 800, .color = ink}}};
  });
  setAccessibleName(label);
  // A disabled button gets no tap handler and is never enabled later; the block makes a new button
  // on each change.
  if (enabled_) setOnTap(std::move(onTap));
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

// A disabled button keeps its colour at half the opacity, so the opaque gold is drawn at 0.5.
QColor TrackButton::fill() const {
  if (tracking_) return Qt::transparent;
  QColor c = quiet_ ? ql().accent : QColor::fromRgba(kGold);
  if (!enabled_) c.setAlphaF(c.alphaF() * 0.5);
  return c;
}

void TrackButton::paintBackground(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  // The tracking button is only an outline, so its disabled look has to fade the edge; fill() is
  // transparent then.
  if (tracking_) {
    QColor edge = ql().ink;
    if (!enabled_) edge.setAlphaF(0.5);
    p.setPen(QPen(edge, kTrackButtonBorderWidth));
    p.setBrush(Qt::NoBrush);
  } else {
    p.setPen(Qt::NoPen);
    p.setBrush(fill());
  }
  p.drawRoundedRect(r, kTrackButtonCornerRadius, kTrackButtonCornerRadius);
}

TrackBlock::TrackBlock(EventScreen& page, const data::EventItem& event)
    : page_(&page),
      controller_(&TrackController::of(page)),
      event_(event),
      quiet_(event.memorial || event.sensitive) {
  setObjectName(QStringLiteral("event-track"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kBlockPaddingX, 0, kBlockPaddingX, kBlockPaddingBottom);
  column->setSpacing(0);
  connect(controller_, &TrackController::changed, this, [this] { redraw(); });
  // The page's listener may outlive this block, so the callback checks that the block still
  // exists.
  QPointer<TrackBlock> self(this);
  // A new value of the event (a refresh, a check) may bring new records for the band.
  page.listenEvent(this, [self](const data::EventItem& e) {
    if (!self) return;
    self->event_ = e;
    self->redraw();
  });
  // Shows what the controller knows by now. Before the first load ends there may be no state,
  // which gives a "track" button that takes no taps.
  redraw();
}

// Throws away the whole content and builds it again from the controller's state and the latest
// event, so no part has to be updated in place.
void TrackBlock::redraw() {
  retire(content_);
  content_ = new QWidget;
  auto* c = new QVBoxLayout(content_);
  c->setContentsMargins(0, 0, 0, 0);
  c->setSpacing(0);
  c->setAlignment(Qt::AlignLeading | Qt::AlignTop);
  const l10n::L& l = l10n::L::of();
  const std::optional<data::TrackState>& s = controller_->state();
  // An unknown state counts as not tracking here; the button is told of it separately, through
  // `!s` as its loading flag.
  const bool tracking = s && s->tracking;
  TrackController* controller = controller_;
  // The handler captures the controller and not the button, because toggleTrack() publishes at
  // once and that redraw retires the button during its own tap.
  c->addWidget(new TrackButton(tracking, !s, controller_->busy(), quiet_,
                               [controller] { controller->toggleTrack(); }),
               0, Qt::AlignLeading);
  if (tracking) {
    // A guest who tracks gets a note and a way to log in where a signed-in user gets the
    // notification switch.
    if (!controller_->signedIn()) {
      c->addSpacing(kGuestNoteGap);
      auto* note = smallText(l.trackGuestNote(), [](const core::Ql& ql) {
        return ui::TextStyle{.pixelSize = kGuestNoteSize, .color = ql.muted};
      });
      note->setObjectName(QStringLiteral("track-guest-note"));
      c->addWidget(note);
      auto* login = new widgets::TextLink(
          l.goLogin(),
          [this] {
            page_->container().read(core::navigatorProvider)->push(QStringLiteral("/login"));
          },
          {.size = kLoginLinkSize});
      login->setObjectName(QStringLiteral("track-login"));
      c->addWidget(login, 0, Qt::AlignLeading);
    } else {
      c->addSpacing(kNotifyGap);
      const bool on = s->notify;
      // The tap asks for the opposite of the value drawn. The change then redraws the block, so
      // the next link captures the new value.
      auto* notify = new widgets::TextLink(
          l.trackNotifyThis() + QStringLiteral(" \u00B7 ") + (on ? l.notifyOn() : l.notifyOff()),
          [controller, on] { controller->setNotify(!on); },
          {.size = kNotifyLinkSize, .color = core::Ql::of(this).ink});
      notify->setObjectName(QStringLiteral("event-notify"));
      c->addWidget(notify, 0, Qt::AlignLeading);
    }
  }
  const EventValues v =
      deriveValues(event_, tracking, controller_->since(), {}, l10n::L::of(),
                   data::todayKst(data::nowOf(*page_->container().read(data::clockProvider))));
  sinceCount_ = int(v.fresh.size());
  // The band needs a reference time as well as new records, because its second line names the day
  // of that time.
  if (sinceCount_ > 0 && controller_->since()) {
    c->addSpacing(kBeforeSinceBandGap);
    // The day is that of the device's own time zone, so a visit shortly after midnight is shown
    // under the date the user saw.
    const QString day =
        intl::formatTime(*controller_->since(), "MMMd", l.localeName().toStdString(),
                         intl::localZone().id().toStdString());
    QPointer<EventScreen> page(page_);
    // Copied out, since `v` ends with this function while the band's handler runs later.
    const SinceTarget target = v.sinceTarget;
    c->addWidget(new SinceBand(sinceCount_, day, quiet_, [page, target] {
      if (page) page->scrollTo(target == SinceTarget::latest ? kLatestKey : kAllKey);
    }));
  }
  // The content joins the layout only once it is complete.
  layout()->addWidget(content_);
}

// The widget is made without a parent, so it is the caller's to place or delete.
QWidget* buildCheckLink(EventScreen& page, const data::EventItem& event) {
  return new CheckLink(page, event);
}

QWidget* buildTrackBlock(EventScreen& page, const data::EventItem& event) {
  return new TrackBlock(page, event);
}

}  // namespace eventpage
