#pragma once
// The rows of the causal panel's timeline: each paints its piece of the trunk behind a stem
// caption or a tappable twig box. Rows are laid out left to right in every language.
#include <QVariantAnimation>
#include <QWidget>
#include <functional>

#include "app/features/causal_panel/branch_diagram.h"
#include "app/widgets/branch_painter.h"
#include "platform/ui/tap_target.h"

namespace core {
class Ql;
}

namespace causalpanel {

struct RowMeasures {
  qreal trunkColumn;  // the blank column the trunk runs through
  qreal armLength;
  int minHeight;
  qreal titleSize;
};
RowMeasures rowMeasures(bool twoSided);

struct RowArgs {
  bool first = false;
  bool last = false;
  bool ongoing = false;
  bool twoSided = false;
};

// What a row's painter is given.
widgets::BranchPaint rowPaint(const BranchRow& row, const RowArgs& args, const core::Ql& ql);

// The tappable box of a twig; its border and tint fade in when selected.
class TwigBox : public ui::TapTarget {
 public:
  TwigBox(const BranchTwig& twig, const QString& date, bool mirrored, bool twoSided, bool selected,
          std::function<void()> onTap, QWidget* parent = nullptr);
  void setSelectedState(bool selected);
  bool selectedState() const { return selected_; }
  qreal selectedAmount() const { return amount_; }  // 0 to 1, as drawn now

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  bool selected_;
  qreal amount_;
  QVariantAnimation fade_;
};

class BranchRowView : public QWidget {
 public:
  BranchRowView(const BranchRow& row, const RowArgs& args, bool selected,
                std::function<void()> onTap, QWidget* parent = nullptr);
  const QString& key() const { return key_; }
  widgets::BranchPaint paint() const;
  TwigBox* box() const { return box_; }  // none on a stem row
  void setSelected(bool selected);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  BranchRow row_;
  RowArgs args_;
  QString key_;
  TwigBox* box_ = nullptr;
};

}  // namespace causalpanel
