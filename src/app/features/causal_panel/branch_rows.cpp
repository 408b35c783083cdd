/*
 * Builds and paints one widget per timeline row. BranchRowView lays out a stem caption or a
 * TwigBox beside a blank column, and its paintEvent draws the trunk and arm there from what
 * rowPaint works out. Layout and painting both take their sizes from rowMeasures, which keeps a
 * box at the end of its arm. Selection enters through the constructor or setSelected, and the box
 * turns a later change into a fade.
 */
#include "app/features/causal_panel/branch_rows.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "app/core/theme.h"
#include "app/data/causal.h"
#include "app/features/causal_panel/causal_panel_style.h"
#include "app/features/causal_panel/panel_text.h"
#include "app/l10n/l.h"
#include "app/widgets/cz_draw.h"
#include "app/widgets/flow_box.h"
#include "app/widgets/keep_all.h"
#include "app/widgets/styled_text.h"
#include "platform/ui/accessibility.h"

namespace causalpanel {
using namespace metrics;
namespace {

using widgets::Span;

class TwigDot : public QWidget {
 public:
  TwigDot(QString field, QWidget* parent) : QWidget(parent), field_(std::move(field)) {
    setFixedSize(kTwigDotSize, kTwigDotSize);
    // The dot adds nothing for assistive tools, as the box around it carries the accessible name.
    ui::setAccessibleHidden(this);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The colour is looked up at each paint rather than stored, so a repaint is enough to pick up
    // another palette.
    p.setBrush(core::Ql::of(this).dom(field_).text);
    p.drawEllipse(QRectF(rect()));
  }

 private:
  QString field_;
};

// The row must hold a stem, since it is dereferenced unchecked; BranchRowView tests for that
// first. The text lambdas capture finished strings by value and so keep no reference to the row.
QWidget* stemContent(const BranchRow& row, QWidget* parent) {
  const BranchStem& stem = *row.stem();
  auto* host = new QWidget(parent);
  auto* col = new QVBoxLayout(host);
  col->setContentsMargins(kStemPaddingStart, kStemPaddingY, 0, kStemPaddingY);
  col->setSpacing(0);
  auto* line = new widgets::FlowBox(kStemLineGapX, kStemLineGapY, host);
  line->addWidget(styledText(
      [date = data::dotDay(row.date)](const core::Ql& ql) {
        ui::TextStyle s{.pixelSize = kStemDateSize,
                        .weight = 800,
                        .lineHeight = 1.35,
                        .color = ql.ink,
                        .tabular = true};
        return QList<Span>{{date, s}};
      },
      line));
  if (!stem.label.isEmpty())
    line->addWidget(styledText(
        [label = widgets::keepAll(stem.label)](const core::Ql& ql) {
          return QList<Span>{
              {label, core::headStyle(kStemLabelSize, {.color = ql.ink, .height = 1.35})}};
        },
        line));
  col->addWidget(line);
  const l10n::L& l = l10n::L::of();
  col->addWidget(styledText(
      [caption = stem.last ? l.czLastRec() : l.czFirstRec()](const core::Ql& ql) {
        return QList<Span>{
            {caption, {.pixelSize = kStemCaptionSize, .lineHeight = 1.45, .color = ql.muted}}};
      },
      host));
  return host;
}

}  // namespace

RowMeasures rowMeasures(bool twoSided) {
  if (twoSided)
    return {kTwoSidedTrunkColumn, kTwoSidedArmLength, kTwoSidedRowMinHeight, kTwoSidedTitleSize};
  return {kOneSidedTrunkColumn, kOneSidedArmLength, kOneSidedRowMinHeight, kOneSidedTitleSize};
}

widgets::BranchPaint rowPaint(const BranchRow& row, const RowArgs& a, const core::Ql& ql) {
  const RowMeasures m = rowMeasures(a.twoSided);
  widgets::BranchPaint p;
  // One-sided rows put the trunk in the middle of the column at their left edge: a column of 40
  // gives 20. Two-sided rows leave x at its default.
  if (!a.twoSided) p.x = m.trunkColumn / 2;
  p.color = ql.ink;
  p.stem = row.stem() != nullptr;
  p.before = row.before;
  p.first = a.first;
  p.last = a.last;
  p.tail = a.last && a.ongoing;
  // A cause is mirrored to the left only when there are two sides. In a one-sided layout it shares
  // the right side with the effects, and incoming alone tells it apart.
  p.mirror = a.twoSided && row.isCause();
  p.incoming = row.isCause();
  // Stem rows have no arm of their own, so its colour and width keep their defaults.
  if (const BranchTwig* t = row.twig()) {
    p.armColor = ql.dom(t->field).text;
    p.armWidth = widgets::branchArmWidth(t->strength);
  }
  p.armLength = m.armLength;
  return p;
}

// amount_ starts at its final value, so a box built as selected is drawn selected at once. Only
// setSelectedState starts a fade.
TwigBox::TwigBox(const BranchTwig& twig, const QString& date, bool mirrored, bool twoSided,
                 bool selected, std::function<void()> onTap, QWidget* parent)
    : ui::TapTarget(ui::TapTarget::Feedback::ring, parent),
      selected_(selected),
      amount_(selected ? 1 : 0) {
  setObjectName(QStringLiteral("cz-twig"));
  setRole(ui::TapTarget::Role::button);
  setAccessibleName(twig.title);
  ui::setAccessibleExpanded(this, selected);
  setMinimumHeight(kTwigBoxMinHeight);
  // Maximum stops the box from growing past its natural width, so the empty space beside a short
  // title is not part of the tap area.
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
  auto* row = new QHBoxLayout(this);
  // A mirrored box reverses its order to keep the dot on the side nearest the trunk. The margins
  // are given as left and right, so they have to be swapped along with it.
  row->setDirection(mirrored ? QBoxLayout::RightToLeft : QBoxLayout::LeftToRight);
  row->setContentsMargins(
      mirrored ? kTwigBoxPaddingOtherSide : kTwigBoxPaddingDotSide, kTwigBoxPaddingY,
      mirrored ? kTwigBoxPaddingDotSide : kTwigBoxPaddingOtherSide, kTwigBoxPaddingY);
  row->setSpacing(kTwigBoxGap);
  row->addWidget(new TwigDot(twig.field, this), 0, Qt::AlignVCenter);
  auto* col = new QVBoxLayout;
  col->setSpacing(0);
  const Qt::Alignment align = mirrored ? Qt::AlignTrailing : Qt::AlignLeading;
  const qreal size = rowMeasures(twoSided).titleSize;
  auto* title = styledText(
      [t = widgets::keepAll(twig.title), size](const core::Ql& ql) {
        ui::TextStyle s{.pixelSize = size,
                        .weight = 700,
                        .letterSpacing = -0.25,
                        .lineHeight = 1.35,
                        .color = ql.ink};
        return QList<Span>{{t, s}};
      },
      this, {.maxLines = 2, .align = align});
  auto* day = styledText(
      [d = data::dotDay(date)](const core::Ql& ql) {
        return QList<Span>{
            {d,
             {.pixelSize = kTwigDateSize, .lineHeight = 1.4, .color = ql.muted, .tabular = true}}};
      },
      this, {.align = align});
  // The box speaks for its texts: the title as written, without the line-break joiners.
  ui::setAccessibleHidden(title);
  ui::setAccessibleHidden(day);
  title->setObjectName(QStringLiteral("twig-title"));
  col->addWidget(title);
  col->addWidget(day);
  row->addLayout(col, 1);
  fade_.setStartValue(0.0);
  fade_.setEndValue(1.0);
  QObject::connect(&fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    amount_ = v.toReal();
    update();
  });
  setOnTap(std::move(onTap));
}

void TwigBox::setSelectedState(bool selected) {
  // The panel calls this on every row it keeps, so rows whose state is unchanged must leave here
  // without restarting their fade.
  if (selected == selected_) return;
  selected_ = selected;
  ui::setAccessibleExpanded(this, selected);
  fade_.stop();
  const auto ms = widgets::czMotion();
  const qreal target = selected ? 1 : 0;
  if (ms.count() == 0) {
    amount_ = target;
    update();
    return;
  }
  // The fade starts from what is drawn now. A box deselected while at 0.4 runs from 0.4 to 0
  // instead of jumping to 1 first.
  fade_.setStartValue(amount_);
  fade_.setEndValue(target);
  fade_.setDuration(int(ms.count()));
  fade_.start();
}

void TwigBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (amount_ > 0) {
    const QColor ink = core::Ql::of(this).ink;
    QColor fill = ink, border = ink;
    // The tint stays far weaker than the border: halfway through the fade the fill has alpha 0.025
    // and the border 0.5.
    fill.setAlphaF(0.05 * amount_);
    border.setAlphaF(amount_);
    p.setPen(QPen(border, kTwigBoxBorderWidth));
    p.setBrush(fill);
    // A pen is centred on the outline, so the half-pixel inset keeps a border of up to one pixel
    // inside the widget instead of clipping it.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kTwigBoxCornerRadius,
                      kTwigBoxCornerRadius);
  }
}

// The row and its arguments are copied because paint needs them later, while the panel's list of
// visible rows is gone once its render returns.
BranchRowView::BranchRowView(const BranchRow& row, const RowArgs& args, bool selected,
                             std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), row_(row), args_(args), key_(row.key) {
  setObjectName(QStringLiteral("cz-row"));
  const RowMeasures m = rowMeasures(args.twoSided);
  setLayoutDirection(Qt::LeftToRight);
  setMinimumHeight(m.minHeight);
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(0);
  auto* left = new QWidget(this);
  auto* right = new QWidget(this);
  auto* leftBox = new QHBoxLayout(left);
  auto* rightBox = new QHBoxLayout(right);
  leftBox->setContentsMargins(0, 0, 0, 0);
  rightBox->setContentsMargins(0, 0, 0, 0);
  // Ignoring the natural widths and stretching both sides equally puts the trunk column in the
  // same place on every row. Otherwise a long title would push it aside.
  if (args.twoSided) {
    left->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    right->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    line->addWidget(left, 1);
  } else {
    // The unused side is in no layout, so if left visible it would lie over the row's corner.
    left->hide();
  }
  // Spacing rather than a widget, so nothing covers the trunk that this row paints.
  line->addSpacing(int(m.trunkColumn));
  line->addWidget(right, 1);

  // A stem row ends here: onTap is dropped and box_ stays null, which is why setSelected checks
  // it.
  if (row.stem()) {
    rightBox->addWidget(stemContent(row, right));
    return;
  }
  const BranchTwig& twig = *row.twig();
  const bool mirrored = args.twoSided && twig.cause;
  // The arm is measured from the trunk's centre, and half the trunk column already lies outside
  // the side widget. With an arm of 50, a column of 40 and 4 beyond the arm, the inset is 50 - 20
  // + 4 = 34.
  const int inset = int(m.armLength - m.trunkColumn / 2 + kTwigBoxBeyondArm);
  // Made without a parent; adding it to the left or right layout gives it one, and with that an
  // owner.
  box_ = new TwigBox(twig, row.date, mirrored, args.twoSided, selected, std::move(onTap));
  if (mirrored) {
    leftBox->setContentsMargins(0, kTwigBoxMarginY, inset, kTwigBoxMarginY);
    leftBox->addWidget(box_, 0, Qt::AlignRight | Qt::AlignVCenter);
  } else {
    rightBox->setContentsMargins(inset, kTwigBoxMarginY, 0, kTwigBoxMarginY);
    rightBox->addWidget(box_, 0, Qt::AlignLeft | Qt::AlignVCenter);
  }
}

widgets::BranchPaint BranchRowView::paint() const {
  return rowPaint(row_, args_, core::Ql::of(this));
}

void BranchRowView::setSelected(bool selected) {
  if (box_) box_->setSelectedState(selected);
}

void BranchRowView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  widgets::paintBranch(p, paint(), size());
}

}  // namespace causalpanel
