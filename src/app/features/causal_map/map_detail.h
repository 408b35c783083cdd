#pragma once
// The panel under the map for the selected card: what the event is, buttons to track, open
// and centre it, and one card per link of it in the view (causes first). It holds no state
// and only reports taps.
#include <QPointer>
#include <functional>
#include <optional>
#include <vector>

#include "app/data/map_graph.h"
#include "app/features/causal_map/causal_map_style.h"
#include "app/widgets/text_layout.h"
#include "app/widgets/themed.h"
#include "platform/ui/tap_target.h"

class QTimer;
class QVBoxLayout;

namespace widgets {
class StyledText;
}

namespace causalmap {

// "2024-03-07..." gives "03.07"; shorter texts stay as they are.
QString czMonthDay(const QString& day);

struct DetailArgs {
  data::MapNode node;
  data::MapViewPtr view;
  bool wide = false;
  bool tracked = false;
  bool busy = false;
  bool isCenter = false;
  std::function<void()> onTrack, onOpen, onCenter;
  std::function<void(const QString&)> onPick;
};

class CzLinkCard;

class CzDetailPanel : public widgets::Themed<QWidget> {
 public:
  // A busy card has hundreds of links: the panel comes with the first link cards (more than
  // a screen holds) and makes the rest, in order, in slices of about kLinkSliceMs per turn
  // of the event loop, placing them kLinkCardsPerPlacing at a time, so that a tap never
  // stops the window for all of them.
  static constexpr int kLinkCardsAtOnce = 8;
  static constexpr int kLinkSliceMs = 5;
  static constexpr int kLinkCardsPerPlacing = 24;

  explicit CzDetailPanel(DetailArgs args, QWidget* parent = nullptr);
  const DetailArgs& args() const { return args_; }
  QString metaText() const;
  int linkCount() const { return int(links_.size()); }
  int linkCardsPlaced() const { return int(placed_); }
  // Every link card placed, and in the tab order.
  bool complete() const { return placed_ == links_.size() && !unchained_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void showEvent(QShowEvent*) override;
  void changeEvent(QEvent*) override;

 private:
  CzLinkCard* makeLinkCard();
  void placeLinkCards();
  void makeMoreLinkCards();
  void chainTabStops(QWidget* block);

  DetailArgs args_;
  std::vector<std::pair<data::MapEdge, bool>> links_;  // the edge, and whether it is a cause
  size_t made_ = 0, placed_ = 0;
  bool twoColumns_ = false;
  QVBoxLayout* cards_ = nullptr;  // the blocks of link cards
  QWidget* block_ = nullptr;      // the cards made and not yet placed, hidden
  int blockCards_ = 0;
  QPointer<CzLinkCard> firstCard_;
  QPointer<QWidget> lastTabStop_;
  QPointer<QWidget> unchained_;  // the block placed last, not yet in the tab order
  QTimer* more_ = nullptr;
  widgets::StyledText* meta_ = nullptr;
  double topMargin_ = metrics::kPanelTopNarrow;
  bool announced_ = false;
};

// The two ends of a link and the arrow between them: one row from 420 × the text scale,
// else a column.
class CzFlowArrow;

class CzLinkEnds : public QWidget {
 public:
  static constexpr double kRowFrom = metrics::kLinkEndsRowFrom;
  CzLinkEnds(QWidget* cause, CzFlowArrow* arrow, QWidget* effect, QWidget* parent = nullptr);
  static bool inRow(double width, double scale);
  bool inRow() const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return {0, heightForWidth(200)}; }

 protected:
  void resizeEvent(QResizeEvent*) override;
  void changeEvent(QEvent*) override;

 private:
  int arrange(int width, bool apply) const;
  QWidget *cause_, *effect_;
  CzFlowArrow* arrow_;
};

class CzFlowArrow : public widgets::Themed<QWidget> {
 public:
  CzFlowArrow(std::optional<QString> text, bool recent, bool vertical, QString mark,
              QWidget* parent = nullptr);
  bool hasLabel() const { return hasLabel_; }
  QString labelText() const { return label_.plainText(); }
  bool vertical() const { return vertical_; }
  void setVertical(bool vertical);
  // After layout: the label's scale (never above 1) and whether it overflows (fades).
  double labelScale() const;
  bool labelOverflows() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void layoutLabel() const;
  bool vertical_, hasLabel_;
  mutable widgets::TextLayout label_;
};

// The arrow itself: shaft and head in `color`, pointing to the effect end in either
// reading direction. Returns the three points of the head.
QPolygonF paintFlowArrow(QPainter* p, QSizeF size, const QColor& color, bool vertical, bool rtl);

class CzStrengthDots : public widgets::Themed<QWidget> {
 public:
  static constexpr int kTipDelayMs = 600;
  explicit CzStrengthDots(int strength, QWidget* parent = nullptr);
  int strength() const { return strength_; }
  QColor dotColor(int i) const;
  QString label() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  int strength_;
};

class CzFactLine : public widgets::Themed<ui::TapTarget> {
 public:
  explicit CzFactLine(data::CzEvidence evidence, QWidget* parent = nullptr);
  QString quoteText() const;
  const data::CzEvidence& evidence() const { return evidence_; }

 private:
  data::CzEvidence evidence_;
};

class CzLinkCard : public widgets::Themed<QWidget> {
 public:
  CzLinkCard(data::MapEdge edge, data::MapViewPtr view, QString selfId, bool isCause,
             std::function<void(const QString&)> onPick, QWidget* parent = nullptr);
  const data::MapEdge& edge() const { return edge_; }
  bool isCause() const { return isCause_; }
  CzLinkEnds* ends() const { return ends_; }
  CzFlowArrow* arrow() const { return arrow_; }
  // The end standing for node `id`, or for the label when the node is missing.
  ui::TapTarget* causeEnd() const { return cause_; }
  ui::TapTarget* effectEnd() const { return effect_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  data::MapEdge edge_;
  bool isCause_;
  CzLinkEnds* ends_ = nullptr;
  CzFlowArrow* arrow_ = nullptr;
  ui::TapTarget *cause_ = nullptr, *effect_ = nullptr;
};

}  // namespace causalmap
