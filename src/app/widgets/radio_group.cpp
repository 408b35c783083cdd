/*
 * Offers a single choice as rows of a hand-painted mark and a tappable label. The button group
 * keeps the marks exclusive, so the choice lives in their checked state and not in a separate
 * field: select() checks a mark, and value() looks for the checked one. Both rely on options_ and
 * marks_ having the same order.
 */
#include "app/widgets/radio_group.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "app/core/theme.h"
#include "app/widgets/styled_text.h"

namespace widgets {

RadioMark::RadioMark(QWidget* parent) : QRadioButton(parent) {
  setCursor(Qt::PointingHandCursor);
  setFixedSize(sizeHint());
}

void RadioMark::paintEvent(QPaintEvent*) {
  const core::Ql q = core::Ql::of(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (!isEnabled()) p.setOpacity(0.38);
  const QPointF c(width() / 2.0, height() / 2.0);
  if (hasFocus()) {
    p.setPen(Qt::NoPen);
    p.setBrush(q.press());
    p.drawEllipse(c, kSize * 0.9, kSize * 0.9);
  }
  p.setPen(QPen(isChecked() ? q.accent : q.muted, 2));
  p.setBrush(Qt::NoBrush);
  // The radius of 8 plus half of the 2-wide pen makes the ring exactly kSize, 18, across.
  p.drawEllipse(c, kSize / 2.0 - 1, kSize / 2.0 - 1);
  if (!isChecked()) return;
  p.setPen(Qt::NoPen);
  p.setBrush(q.accent);
  p.drawEllipse(c, kSize / 4.0, kSize / 4.0);
}

RadioGroup::RadioGroup(std::vector<RadioOption> options, QString selected, QWidget* parent)
    : QWidget(parent), options_(std::move(options)), group_(new QButtonGroup(this)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  for (const RadioOption& o : options_) {
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    auto* mark = new RadioMark(this);
    mark->setObjectName(QStringLiteral("radio-") + o.value);
    mark->setAccessibleName(o.label);
    group_->addButton(mark);
    marks_.push_back(mark);
    auto* label = new StyledText(this);
    const QString text = o.label;
    label->setBuild([text](const core::Ql& ql) {
      ui::TextStyle s;
      s.pixelSize = 14.5;
      s.color = ql.ink;
      return QList<Span>{{text, s}};
    });
    // Checks and never toggles, so tapping the chosen row again keeps it chosen.
    label->setOnTap([mark] { mark->setChecked(true); });
    row->addWidget(mark, 0, Qt::AlignVCenter);
    row->addWidget(label, 1, Qt::AlignVCenter);
    column->addLayout(row);
  }
  select(selected);
}

// An empty string is returned while no mark is checked.
QString RadioGroup::value() const {
  for (size_t i = 0; i < marks_.size(); ++i)
    if (marks_[i]->isChecked()) return options_[i].value;
  return {};
}

// An unknown value leaves the current choice as it was; at construction that means no mark is
// checked.
void RadioGroup::select(const QString& value) {
  if (RadioMark* m = mark(value)) m->setChecked(true);
}

// If two options share a value, the first one is found.
RadioMark* RadioGroup::mark(const QString& value) const {
  for (size_t i = 0; i < options_.size(); ++i)
    if (options_[i].value == value) return marks_[i];
  return nullptr;
}

}  // namespace widgets
