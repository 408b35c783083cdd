#include "app/features/event/entry_row.h"

#include <QEvent>
#include <QPainter>
#include <algorithm>
#include <iterator>
#include <utility>

#include "app/features/event/sources.h"
#include "app/l10n/l.h"
#include "app/widgets/dates.h"
#include "app/widgets/flow_box.h"
#include "app/widgets/keep_all.h"
#include "app/widgets/styled_text.h"
#include "app/widgets/text_link.h"

namespace eventpage {
namespace {

constexpr int kSourceMaxWidth = 220;

// A source link no wider than 220; longer labels end in an ellipsis.
class SourceLink : public widgets::TextLink {
 public:
  using TextLink::TextLink;
  QSize sizeHint() const override {
    const int w = std::min(kSourceMaxWidth, TextLink::sizeHint().width());
    return {w, heightForWidth(w)};
  }
};

QList<widgets::Span> metaSpans(const core::Ql& ql, const l10n::L& l, const EntryRowArgs& a) {
  const ui::TextStyle meta = core::metaStyle(ql);
  QList<widgets::Span> spans;
  if (a.fresh)
    spans.append({l.trackNewMark() + QStringLiteral("  "),
                  meta.withWeight(800).withColor(a.quiet ? ql.muted : ql.gold)});
  const data::TimelineEntry& r = a.record;
  spans.append({widgets::formatEntryDate(a.locale, r.occurred_on, r.date_precision),
                meta.withWeight(700).withColor(ql.body)});
  QString confidence;
  if (r.confidence == QLatin1String("confirmed")) confidence = l.conf_confirmed();
  if (r.confidence == QLatin1String("unverified")) confidence = l.conf_unverified();
  if (!confidence.isEmpty()) spans.append({QStringLiteral("  \u00B7  ") + confidence, meta});
  return spans;
}

}  // namespace

EntryRow::EntryRow(EntryRowArgs args, QWidget* parent) : Themed(parent), args_(std::move(args)) {
  const data::TimelineEntry& r = args_.record;
  const l10n::L& l = l10n::L::of();
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);

  meta_ = new widgets::StyledText(this);
  meta_->setObjectName(QStringLiteral("entry-meta"));
  showFresh();

  title_ = new widgets::StyledText(this);
  title_->setObjectName(QStringLiteral("entry-title"));
  title_->setBuild([t = widgets::keepAll(r.title), major = args_.major](const core::Ql& ql) {
    const ui::TextStyle s =
        core::headStyle(17.5, {.color = ql.ink, .height = 1.38, .weight = major ? 800 : 700});
    return QList<widgets::Span>{{t, s}};
  });

  if (!r.description.isEmpty()) {
    description_ = new widgets::StyledText(this);
    description_->setObjectName(QStringLiteral("entry-description"));
    description_->setBuild([t = r.description](const core::Ql& ql) {
      return QList<widgets::Span>{
          {t, ui::TextStyle{.pixelSize = 15, .lineHeight = 1.7, .color = ql.body}}};
    });
  }

  if (r.sources.isEmpty()) return;
  auto* line = new widgets::FlowBox(12, 2, this);
  line->setObjectName(QStringLiteral("entry-sources"));
  auto* label = new widgets::StyledText;
  label->setPadding(QMarginsF(0, 5, 0, 5));  // centred against the links' height
  label->setBuild([t = l.sourcesLabel()](const core::Ql& ql) {
    return QList<widgets::Span>{{t, core::metaStyle(ql)}};
  });
  line->addWidget(label);
  sourcesLabel_ = label;
  for (const data::Source& s : r.sources) {
    QString text = sourceLabel(s);
    if (isArchived(s)) text += QStringLiteral(" \u00B7 ") + l.archived();
    auto* link = new SourceLink(text, [this, s] { openSource(this, s); }, {.size = 12.5, .color = ql().muted});
    link->setObjectName(QStringLiteral("entry-source"));
    links_ << link;
    line->addWidget(link);
  }
  sources_ = line;
}

void EntryRow::setFresh(bool fresh) {
  if (fresh == args_.fresh) return;
  args_.fresh = fresh;
  showFresh();
  update();
}

void EntryRow::showFresh() {
  setObjectName(args_.fresh ? QStringLiteral("new-") + args_.record.id : QString());
  meta_->setBuild(
      [this, &l = l10n::L::of()](const core::Ql& ql) { return metaSpans(ql, l, args_); });
  // The side margins follow the highlight.
  partsChanged();
}

void EntryRow::releaseText() {
  for (widgets::StyledText* t : {meta_, title_, description_, sourcesLabel_})
    if (t) t->releaseLayout();
  for (widgets::TextLink* link : std::as_const(links_)) link->releaseLayout();
}

int EntryRow::arrange(int width, bool apply) const {
  constexpr int kEdge = 14;
  const int inner = std::max(0, width - 2 * side());
  int y = kEdge;
  const auto put = [&](QWidget* part, int gap) {
    if (!part || part->isHidden()) return;
    y += gap;
    const int h = part->heightForWidth(inner);
    // The same geometry set again would still mark the part for Qt's next look at what
    // covers what.
    if (const QRect r(side(), y, inner, h); apply && part->geometry() != r) part->setGeometry(r);
    y += h;
  };
  put(meta_, 0);
  put(title_, 5);
  put(description_, 5);
  put(sources_, 2);
  return y + kEdge;
}

int EntryRow::heightForWidth(int width) const {
  int i = 0;
  while (i < kKept - 1 && hfwWidth_[i] != width) ++i;
  if (hfwWidth_[i] != width) {
    hfwWidth_[i] = width;
    hfwHeight_[i] = arrange(width, false);
  }
  // The latest first.
  for (; i > 0; --i) {
    std::swap(hfwWidth_[i], hfwWidth_[i - 1]);
    std::swap(hfwHeight_[i], hfwHeight_[i - 1]);
  }
  return hfwHeight_[0];
}

QSize EntryRow::sizeHint() const {
  int w = 0;
  for (const QWidget* part : {static_cast<QWidget*>(meta_), static_cast<QWidget*>(title_),
                              static_cast<QWidget*>(description_), sources_})
    if (part && !part->isHidden()) w = std::max(w, part->sizeHint().width());
  w += 2 * side();
  return {w, heightForWidth(w)};
}

QSize EntryRow::minimumSizeHint() const { return {2 * side(), 0}; }

void EntryRow::partsChanged() {
  std::fill(std::begin(hfwWidth_), std::end(hfwWidth_), -1);
  updateGeometry();
  // Hidden, the width is not yet the row's: measured when it is shown.
  if (isVisible()) arrange(width(), true);
}

void EntryRow::themeChanged() {
  partsChanged();
  update();
}

bool EntryRow::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::LayoutRequest:
      // A part's height may have changed (posted only while this row is visible).
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::LanguageChange:
    case QEvent::LayoutDirectionChange:
      partsChanged();
      break;
    default:
      break;
  }
  return Themed::event(e);
}

void EntryRow::resizeEvent(QResizeEvent*) { arrange(width(), true); }

void EntryRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const core::Ql q = ql();
  if (highlighted()) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(q.highlight);
    p.drawRoundedRect(QRectF(rect()), 8, 8);
  } else if (!args_.last) {
    p.fillRect(QRectF(0, height() - 1, width(), 1), q.line);
  }
}

}  // namespace eventpage
