#include "app/features/event/entry_row.h"

#include <QPainter>
#include <QVBoxLayout>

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
  const l10n::L& l = l10n::L::of(this);
  auto* column = new QVBoxLayout(this);
  column->setSpacing(0);

  meta_ = new widgets::StyledText;
  meta_->setObjectName(QStringLiteral("entry-meta"));
  column->addWidget(meta_);
  showFresh();

  column->addSpacing(5);
  title_ = new widgets::StyledText;
  title_->setObjectName(QStringLiteral("entry-title"));
  title_->setBuild([t = widgets::keepAll(r.title), major = args_.major](const core::Ql& ql) {
    const ui::TextStyle s =
        core::headStyle(17.5, {.color = ql.ink, .height = 1.38, .weight = major ? 800 : 700});
    return QList<widgets::Span>{{t, s}};
  });
  column->addWidget(title_);

  if (!r.description.isEmpty()) {
    column->addSpacing(5);
    auto* description = new widgets::StyledText;
    description->setObjectName(QStringLiteral("entry-description"));
    description->setBuild([t = r.description](const core::Ql& ql) {
      return QList<widgets::Span>{
          {t, ui::TextStyle{.pixelSize = 15, .lineHeight = 1.7, .color = ql.body}}};
    });
    column->addWidget(description);
  }

  if (r.sources.isEmpty()) return;
  column->addSpacing(2);
  auto* line = new widgets::FlowBox(12, 2);
  line->setObjectName(QStringLiteral("entry-sources"));
  auto* label = new widgets::StyledText;
  label->setPadding(QMarginsF(0, 5, 0, 5));  // centred against the links' height
  label->setBuild([t = l.sourcesLabel()](const core::Ql& ql) {
    return QList<widgets::Span>{{t, core::metaStyle(ql)}};
  });
  line->addWidget(label);
  for (const data::Source& s : r.sources) {
    QString text = sourceLabel(s);
    if (isArchived(s)) text += QStringLiteral(" \u00B7 ") + l.archived();
    auto* link = new SourceLink(text, [s] { openSource(s); }, {.size = 12.5, .color = ql().muted});
    link->setObjectName(QStringLiteral("entry-source"));
    links_ << link;
    line->addWidget(link);
  }
  column->addWidget(line);
}

void EntryRow::setFresh(bool fresh) {
  if (fresh == args_.fresh) return;
  args_.fresh = fresh;
  showFresh();
  update();
}

void EntryRow::showFresh() {
  setObjectName(args_.fresh ? QStringLiteral("new-") + args_.record.id : QString());
  const int side = highlighted() ? 10 : 0;
  layout()->setContentsMargins(side, 14, side, 14);
  meta_->setBuild(
      [this, &l = l10n::L::of(this)](const core::Ql& ql) { return metaSpans(ql, l, args_); });
}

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
