#pragma once
// The panel under the map for the selected card: what the event is, buttons to track, open
// and centre it, and one card per link of it in the view (causes first). It holds no state
// and only reports taps.
#include <functional>
#include <optional>

#include "app/data/map_graph.h"
#include "app/features/causal_map/causal_map_style.h"
#include "app/widgets/text_layout.h"
#include "app/widgets/themed.h"
#include "platform/ui/tap_target.h"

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

class CzDetailPanel : public widgets::Themed<QWidget> {
 public:
  explicit CzDetailPanel(DetailArgs args, QWidget* parent = nullptr);
  const DetailArgs& args() const { return args_; }
  QString metaText() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void showEvent(QShowEvent*) override;
  void changeEvent(QEvent*) override;

 private:
  DetailArgs args_;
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
