/*
 * Builds one tappable card for an event from its arguments and the reader's country, language and
 * time. All children are made once, during construction, from args_; a member that stays null
 * marks a part that was left out. After that, a resize decides whether the sparkline has room, and
 * painting draws the card surface behind the children. A list obtains the reader's place once
 * through readerPlaceIn and hands it to its cards, so their relative times agree.
 */
#include "app/widgets/event_card.h"

#include "app/data/clock.h"
#include "app/widgets/card_surface.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>
#include <QVBoxLayout>

#include "app/core/locale_settings.h"
#include "app/core/navigation.h"
#include "app/data/inputs.h"
#include "app/l10n/l.h"
#include "app/widgets/date_line.h"
#include "app/widgets/dates.h"
#include "app/widgets/domain_pill.h"
#include "app/widgets/flow_box.h"
#include "app/widgets/flow_graph.h"
#include "app/widgets/foreign_countries.h"
#include "app/widgets/keep_all.h"
#include "app/widgets/labels.h"
#include "app/widgets/lead_sentence.h"
#include "app/widgets/routes.h"
#include "app/widgets/rule.h"
#include "app/widgets/styled_text.h"
#include "app/widgets/tagline.h"
#include "app/widgets/text_scale.h"
#include "platform/ui/accessibility.h"

namespace widgets {
namespace {

constexpr int kPadX = 14, kPadY = 12, kPhotoW = 84, kPhotoH = 64;

// A tag as a small plain label: muted text on the page colour, fully rounded.
class TagLabel : public StyledText {
 public:
  explicit TagLabel(const QString& tag) {
    setPadding(QMarginsF(8, 2, 8, 2));
    setOptions({.maxLines = 1});
    setBuild([tag](const core::Ql& ql) {
      ui::TextStyle s = core::metaStyle(ql).withSize(12).withHeight(1.3);
      return QList<Span>{{tag, s}};
    });
  }

 protected:
  void paintBackground(QPainter& p) override {
    const QRectF r(rect());
    p.setPen(Qt::NoPen);
    // With half the height as radius the ends are half circles, whatever height the text gives.
    p.setBrush(ql().bg);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
  }
};

// The built-in photo, rounded; hidden from accessibility.
class PhotoView : public QWidget {
 public:
  explicit PhotoView(QPixmap pixmap) : pixmap_(std::move(pixmap)) {
    setFixedSize(kPhotoW, kPhotoH);
    ui::setAccessibleHidden(this);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 8, 8);
    p.setClipPath(clip);
    // Cover the box, cropping the longer side.
    const QSizeF src = pixmap_.deviceIndependentSize();
    // The larger ratio fills the box in both directions. A 200 x 100 picture gives s = max(84/200,
    // 64/100) = 0.64, so 131.25 x 100 of it is shown and 34.375 is cut from the left and from the
    // right.
    const qreal s = std::max(width() / src.width(), height() / src.height());
    const QSizeF shown(width() / s, height() / s);
    const QRectF from(
        QPointF((src.width() - shown.width()) / 2, (src.height() - shown.height()) / 2), shown);
    p.drawPixmap(QRectF(rect()), pixmap_, from);
  }

 private:
  QPixmap pixmap_;
};

// Looks in the application-wide pixmap cache under the asset name, then among the built-in
// resources, then at the name as a plain file path. A failed load is not cached: the null pixmap
// is returned and the next call tries again.
QPixmap photoPixmap(const QString& asset) {
  QPixmap pm;
  if (QPixmapCache::find(asset, &pm)) return pm;
  if (!pm.load(QStringLiteral(":/") + asset)) pm.load(asset);
  if (!pm.isNull()) QPixmapCache::insert(asset, pm);
  return pm;
}

}  // namespace

ReaderPlace readerPlaceIn(state::Container& container) {
  const data::ContentSettings s = container.read(data::contentSettingsProvider);
  return {s.country, s.lang, data::nowOf(*container.read(data::clockProvider))};
}

// The latest title leads only while the event is not concluded and the item is not translated.
// Otherwise the sentence is the current status, or the summary when that is empty. With latest
// title "A", no current status and summary "B", an open event gives the "just recorded" word with
// "A"; with `ending` set it gives the ending word with "B".
std::pair<QString, QString> leadOf(const data::EventItem& item, bool ending) {
  const l10n::L& l = l10n::L::of();
  const bool concluded = ending || item.status == QLatin1String("concluded");
  const QString latest = item.translated ? QString() : item.latest_title.value_or(QString());
  if (!concluded && !latest.isEmpty()) return {l.justRecorded(), latest};
  const QString base = item.current_status.isEmpty() ? item.summary : item.current_status;
  return {concluded ? l.trackEnding() : l.nowLabel(), base};
}

EventCard::EventCard(EventCardArgs args, ReaderPlace place, QWidget* parent)
    : Themed(ui::TapTarget::Feedback::ring, parent), args_(std::move(args)) {
  // The parameter has been moved from by now, so everything below reads args_.
  setObjectName(QStringLiteral("event-card"));
  ui::setAccessibleRole(this, QAccessible::Button);
  setAccessibleName(args_.item.title);
  const QString route = eventRoute(args_.item.id);
  // The navigator is looked up on the tap, not while the card is still being built.
  setOnTap([this, route] { core::navigatorOf(this).push(route); });
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);  // titles and leads wrap
  setSizePolicy(policy);
  build(place);
}

// The list's `ending` flag is enough, whatever the item's status says. leadOf makes the same test,
// so change both together or the lead word will disagree with this answer.
bool EventCard::concluded() const {
  return args_.ending || args_.item.status == QLatin1String("concluded");
}

// Runs once, from the constructor: it installs the card's layout, and a widget can hold only one.
void EventCard::build(const ReaderPlace& place) {
  const l10n::L& l = l10n::L::of();
  const data::EventItem& item = args_.item;
  const bool q = quiet();

  DomainPill* pill = nullptr;
  if (args_.showCategory) pill = new DomainPill(item.category, q, categoryLabel(l, item.category));
  QStringList parts;
  if (item.memorial) parts << l.remember();
  // For an event with no country but the reader's own this appends an empty string, so `parts`
  // always has at least one entry.
  parts << foreignCountries(item.countries, place.country, place.lang);
  tagline_ = new Tagline(pill, {.status = item.status,
                                .statusLabel = statusLabel(l, item.status),
                                .highlight = std::nullopt,
                                .parts = parts,
                                .trailing = timeAgo(l, item.last_update_at, place.now),
                                .quiet = q});

  title_ = new StyledText;
  title_->setObjectName(QStringLiteral("event-card-title"));
  title_->setOptions({.maxLines = 3});
  title_->setBuild([t = keepAll(item.title)](const core::Ql& ql) {
    return QList<Span>{{t, core::headStyle(17, {.color = ql.ink, .height = 1.4, .weight = 700})}};
  });
  auto* text = new QVBoxLayout;
  text->setContentsMargins(0, 0, 0, 0);
  text->setSpacing(6);
  text->addWidget(title_);
  const auto [leadWord, sentence] = leadOf(item, args_.ending);
  if (!sentence.isEmpty()) {
    lead_ = new LeadSentence(leadWord, keepAll(sentence), 2, 14);
    lead_->setObjectName(QStringLiteral("event-card-lead"));
    text->addWidget(lead_);
  }
  auto* body = new QHBoxLayout;
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(12);
  body->addLayout(text, 1);
  // At a text scale above 1.5 the text gets the full width instead; at exactly 1.5 the photo still
  // shows. The scale is read only here, at build time.
  if (args_.photo && textScaleFactor() <= 1.5) {
    const QPixmap pm = photoPixmap(args_.photo->asset);
    // PhotoView divides by the picture's size, so a null pixmap must not reach it.
    if (!pm.isNull()) {
      photo_ = new PhotoView(pm);
      photo_->setObjectName(QStringLiteral("event-card-photo"));
      body->addWidget(photo_, 0, Qt::AlignTop);
    }
  }

  // The widgets and layouts made so far have no parent; joining this column, which is installed on
  // the card, gives them one.
  auto* column = new QVBoxLayout(this);
  // The outer margin lies outside the painted card and the padding inside it: with a margin of 12
  // the content starts 26 pixels from the widget's edge.
  column->setContentsMargins(args_.margin + kPadX, kPadY, args_.margin + kPadX, kPadY);
  column->setSpacing(10);
  column->addWidget(tagline_);
  column->addLayout(body);

  // A flow takes precedence over tags, and translated items show no tags. With neither, the rule
  // is left out too.
  const bool showTags = !item.translated && !item.tags.isEmpty();
  if (args_.flow || showTags) {
    column->addWidget(new Rule(1));
    if (args_.flow) {
      flowRow_ = new QWidget;
      auto* row = new QHBoxLayout(flowRow_);
      row->setContentsMargins(0, 0, 0, 0);
      row->setSpacing(10);
      dateLine_ = new DateLine(args_.flow, {.status = item.status,
                                            .large = false,
                                            .quiet = q,
                                            .showSpan = true,
                                            .today = data::todayKst(place.now)});
      row->addWidget(dateLine_, 1);
      sparkline_ = new FlowGraph(args_.flow, true);
      row->addWidget(sparkline_, 0, Qt::AlignVCenter);
      column->addWidget(flowRow_);
    } else {
      auto* box = new FlowBox(6, 6);
      // At most two tags; mid also copes with a list of one.
      for (const QString& tag : item.tags.mid(0, 2)) {
        auto* label = new TagLabel(tag);
        tags_.append(label);
        box->addWidget(label);
      }
      column->addWidget(box);
    }
  }
}

// The widget is wider than the card it paints: at width 400 and margin 12 the card runs from 12 to
// 388.
QRectF EventCard::cardRect() const {
  return QRectF(rect()).adjusted(args_.margin, 0, -args_.margin, 0);
}

// Margins and padding are taken off before comparing, so with a margin of 12 the card must be at
// least 190 + 52 = 242 wide for the sparkline. A graph with fewer than two bins stays hidden at
// every width. When it is hidden, the date line takes the whole row.
void EventCard::resizeEvent(QResizeEvent* e) {
  if (sparkline_ && flowRow_) {
    const int rowWidth = width() - 2 * (args_.margin + kPadX);
    sparkline_->setVisible(!sparkline_->isEmpty() && rowWidth >= kSparklineMinWidth);
  }
  Themed::resizeEvent(e);
}

void EventCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintCardSurface(p, ql(), cardRect(), isPressed());
}

}  // namespace widgets
