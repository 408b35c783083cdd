#pragma once
// The card of the selected link under the timeline, and the fold toggle it shares with the
// panel's section of differing views.
#include <QWidget>
#include <functional>

#include "app/features/causal_panel/branch_diagram.h"
#include "app/widgets/themed.h"
#include "platform/ui/tap_target.h"

namespace l10n {
class L;
}

namespace causalpanel {

QString kindLabel(const l10n::L& l, const QString& kind);

// Whether an evidence block of width `width` puts its pieces in one row.
bool evidenceInRow(qreal width, double scale);

class Fold : public widgets::Themed<ui::TapTarget> {
 public:
  Fold(QString label, bool open, std::function<void()> onTap, QWidget* parent = nullptr);
  bool isOpen() const { return open_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  bool open_;
};

// One evidence entry: heading, quote and source link, in a row when wide enough.
class EvidenceBlock : public widgets::Themed<QWidget> {
 public:
  explicit EvidenceBlock(const data::CzEvidence& evidence, QWidget* parent = nullptr);
  bool inRow() const { return inRow_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void resizeEvent(QResizeEvent*) override;
  void paintEvent(QPaintEvent*) override;

 private:
  int arrange(int width, bool apply) const;

  QWidget* heading_;
  QWidget* quote_ = nullptr;
  QWidget* source_;
  mutable bool inRow_ = false;
};

class LinkCard : public widgets::Themed<QWidget> {
 public:
  LinkCard(const BranchTwig& twig, const QString& date, bool open, std::function<void()> onToggle,
           QWidget* parent = nullptr);
  // The meta line as shown (tests).
  QString metaText() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QWidget* meta_;
};

}  // namespace causalpanel
