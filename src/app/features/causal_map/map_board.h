#pragma once
// The map board: one laid-out view as cards at fixed places over a painted layer of links;
// a tap reports the card's node id, and the selected card's chain stays bright while the
// rest fades. Beside it: the stack (a centred view as a list of levels for narrow windows),
// the one-line column titles, the stack's arrow and the legend marks. All of them run left
// to right in every language.
#include <QHash>
#include <QImage>
#include <QMarginsF>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

#include "app/data/map_graph.h"
#include "app/features/causal_map/causal_map_style.h"
#include "app/features/causal_map/map_painters.h"
#include "app/widgets/text_layout.h"
#include "app/widgets/themed.h"
#include "platform/ui/tap_target.h"

namespace services {
class Clock;
}

namespace services {
class Timer;
}
namespace widgets {
class DelayedTip;
}

namespace causalmap {

// Width of every card on a board `width` wide.
double czCardWidthOf(const data::MapView& view, double width);
// A card's opacity; null sets stand for none.
double czCardOpacity(const data::MapView& view, const data::MapNode& node,
                     const QSet<QString>* chainNodes, data::CzFilter filter,
                     const QSet<QString>* nearNodes);
// The kind word of a card ("Policy", "Economic indicator", ...).
QString czToneLabel(const l10n::L& l, const data::MapNode& node);
// The app's text scale, at most 2.
double czClampedScale();

// A card's type at one size and text scale, and the styles, padding and gap it gives.
struct CzCardScale {
  double base = metrics::kBoardCardTitleSize;  // title size, larger in the stack
  double scale = 1;                            // clamped text scale

  ui::TextStyle title(const core::Ql& ql, bool isCenter) const;
  ui::TextStyle meta(const core::Ql& ql) const;
  QList<widgets::Span> metaSpan(const core::Ql& ql, const l10n::L& l, const data::MapNode& node,
                                bool isCenter, bool full) const;
  QMarginsF padding() const;
  double gap() const { return base * 0.2 * scale; }
};

// The two laid-out texts of a card and the height they make.
struct CardTexts {
  widgets::TextLayout meta, title;
  double height = 0;
};
// Lays out a card's texts for a card `cardWidth` wide. Every call counts as one measurement.
std::shared_ptr<CardTexts> measureCard(const CzCardScale& spec, const core::Ql& ql,
                                       const l10n::L& l, const data::MapNode& node, bool isCenter,
                                       bool full, double cardWidth);
qint64 cardMeasurements();

class CzMapCard : public widgets::Themed<ui::TapTarget> {
 public:
  static constexpr int kTipDelayMs = 600;

  CzMapCard(data::MapNode node, CzCardScale spec, bool isCenter, bool isSelected, bool full,
            double opacity, std::function<void()> onTap, QWidget* parent = nullptr);

  // A new look of the same card (the board keeps cards by node id).
  void setState(data::MapNode node, bool isCenter, bool isSelected, bool full);
  // Texts measured by the board for the card's width; without them the card measures itself.
  void setTexts(std::shared_ptr<CardTexts> texts);
  // Drops the texts the card measured itself (a new view or look may word them otherwise).
  void remeasure();
  void setOpacity(double opacity);
  double opacity() const { return opacity_; }
  // While a fade runs the card's layer is drawn once and laid on at each frame's opacity;
  // off, the layer goes (a settled card below full opacity draws it anew for each paint).
  void setKeepImage(bool keep);
  bool keepsImage() const { return keepImage_; }
  const data::MapNode& node() const { return node_; }
  bool isCenter() const { return isCenter_; }
  QString accessibleLabel() const;
  QString metaText() const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void themeChanged() override;

 private:
  const CardTexts& textsFor(double width) const;
  void refreshA11y();
  void paintLook(QPainter& p) const;

  data::MapNode node_;
  CzCardScale spec_;
  bool isCenter_, isSelected_, full_;
  double opacity_;
  std::shared_ptr<CardTexts> given_;
  mutable std::shared_ptr<CardTexts> own_;
  mutable double ownWidth_ = -1;
  bool keepImage_ = false;
  QImage image_;
};

struct BoardArgs {
  data::MapViewPtr view;
  std::optional<QString> selected;
  std::function<void(const QString&)> onTap;
  double width = 0;
  KeySet near;  // none on the full map
  data::CzFilter filter = data::CzFilter::all;
  // A board on screen draws the links of a large map in the background, shown as they come;
  // one rendered at once into an image (the share image) draws them while it waits.
  bool linksInBackground = true;
  // Called when a board that measured its cards over several turns has placed them.
  std::function<void()> onPlaced;
  // What the fades run on (the page's clock); without one every change shows at once.
  services::Clock* clock = nullptr;
};

class CzMapBoard : public widgets::Themed<QWidget> {
 public:
  // Up to this many cards every card is a widget; above it only those near the part of the
  // board on screen are (thousands of widgets took seconds to make on the UI thread).
  static constexpr int kAllCardsUpTo = 300;
  // Up to this many cards a board on screen measures their texts at once; above it a slice
  // per turn of the event loop, then lays them out on a worker, and shows the board only
  // then (the measuring alone took over half a second on the UI thread at 10,000 cards).
  static constexpr int kMeasureAtOnceUpTo = 600;

  explicit CzMapBoard(BoardArgs args, QWidget* parent = nullptr);
  ~CzMapBoard() override;

  // Rebuilds with new arguments: a change of selection or near set on the same view fades
  // the links from the old look to the new one.
  void setArgs(BoardArgs args);
  const BoardArgs& args() const { return args_; }

  double fade() const;  // the link fade, 0 to 1
  bool fading() const { return bool(timer_); }
  int measurements() const { return measurements_; }
  // Whether the texts of a new view or width are still being measured (the board shows its
  // last look meanwhile, or nothing before its first view).
  bool measuring() const { return bool(measuring_); }
  int chainComputations() const { return chains_; }
  const data::MapView* laid() const { return laid_.get(); }
  double cardWidth() const { return cardWidth_; }
  const EdgePainter& painter() const { return painter_; }
  QWidget* linkLayer() const { return layer_; }
  // The card's widget; on a board of many cards only those near the shown part have one.
  CzMapCard* card(const QString& id) const { return cards_.value(id); }
  int cardWidgets() const { return int(cards_.size()); }
  bool cardsOnDemand() const;
  // Makes the widgets of the cards that meet `area` (board coordinates).
  void ensureCards(const QRect& area);
  KeySet chainEdges() const { return chainEdges_; }
  const QSet<QString>* chainNodes() const { return chainNodes_ ? &*chainNodes_ : nullptr; }

  static bool sameSet(const KeySet& a, const KeySet& b);
  // Where a node's card stands on the board.
  QRect cardGeometry(const data::MapNode& node) const;
  // The middle of the card that stands highest (the leftmost of those as high): where a
  // board wider than its window opens. None on an empty board.
  std::optional<QPoint> firstCard() const;
  // The label text of the link under `at` (board coordinates), empty when none: the link's
  // tooltip, which also reads where the label had no room.
  QString linkTextAt(QPointF at) const;

 protected:
  void themeChanged() override;
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  // The part of the board on screen and a screen above and below it (the top of the board
  // while it is not placed yet).
  QRect wantedArea() const;
  void watchAncestors();
  CzMapCard* makeCard(const data::MapNode& n, double opacity);
  double targetOpacity(const data::MapNode& n) const;
  void updateChain();
  void rebuild();
  void tick();
  void ensureTimer();
  void keepCardImages(bool keep);
  double cardProgress() const;
  QString measureKey(double scale) const;
  // Measures the cards of the view being measured for a slice of a turn, then the next turn;
  // the last slice hands the layout to a worker.
  void measureSome();

  BoardArgs args_;
  // Chain and fade.
  KeySet chainEdges_, prevChainEdges_, prevNear_;
  std::optional<QSet<QString>> chainNodes_;
  data::MapViewPtr chainView_;
  std::optional<QString> chainSelected_;
  bool chainSet_ = false;
  qint64 linkStart_ = 0, cardStart_ = 0;
  bool linkFade_ = false, cardFade_ = false;
  std::unique_ptr<services::Timer> timer_;
  // Measuring.
  data::MapViewPtr measuredView_;
  QString measureKey_;
  // The cards' texts of a board measured at once (none for one measured over turns, whose
  // card widgets measure themselves), and every card's height.
  QHash<QString, std::shared_ptr<CardTexts>> texts_;
  QHash<QString, double> heights_;
  struct Measuring {
    quint64 job = 0;
    data::MapViewPtr view;
    QString key;
    double cardWidth = 0;
    size_t next = 0;
    QHash<QString, double> heights;
  };
  std::unique_ptr<Measuring> measuring_;
  quint64 measureJobs_ = 0;
  bool measuringJob(quint64 job) const { return measuring_ && measuring_->job == job; }
  data::MapViewPtr laid_;
  double cardWidth_ = 0;
  int measurements_ = 0, chains_ = 0;
  // Children.
  QWidget* layer_ = nullptr;
  EdgePainter painter_;
  QHash<QString, CzMapCard*> cards_;
  QHash<QString, std::pair<double, double>> cardOpacity_;  // from, to
  std::optional<QSet<QString>> nearNodes_;
  std::vector<QRect> cardRects_;              // by laid node: asked on every move of an ancestor
  QRect madeFor_;                             // the last area whose cards were made
  std::vector<QPointer<QWidget>> ancestors_;  // watched for moves: scrolling shows new cards
  widgets::DelayedTip* linkTip_ = nullptr;
};

struct StackArgs {
  data::MapViewPtr view;
  std::optional<QString> selected;
  std::function<void(const QString&)> onTap;
  KeySet near;
  data::CzFilter filter = data::CzFilter::all;
};

class CzMapStack : public widgets::Themed<QWidget> {
 public:
  explicit CzMapStack(StackArgs args, QWidget* parent = nullptr);
  CzMapCard* card(const QString& id) const;
  // The level heading over level `level`.
  static QString levelTitle(const l10n::L& l, int level);
};

// A one-line row of column headings over a board, hidden from accessibility.
class CzTitleRow : public widgets::Themed<QWidget> {
 public:
  struct Slot {
    double left, width;
    QString text;
    bool strong = false;  // in ink rather than muted
  };
  virtual std::vector<Slot> titleSlots() const = 0;

 protected:
  CzTitleRow(data::MapViewPtr view, double width, QWidget* parent);
  void paintEvent(QPaintEvent*) override;

  data::MapViewPtr view_;
  double width_;
};

// Headings over the side columns of a full map.
class CzSideTitles : public CzTitleRow {
 public:
  CzSideTitles(data::MapViewPtr view, double width, QWidget* parent = nullptr)
      : CzTitleRow(std::move(view), width, parent) {}
  std::vector<Slot> titleSlots() const override;
};

// Headings over the level columns of a centred view.
class CzLevelTitles : public CzTitleRow {
 public:
  CzLevelTitles(data::MapViewPtr view, double width, QWidget* parent = nullptr)
      : CzTitleRow(std::move(view), width, parent) {}
  std::vector<Slot> titleSlots() const override;
};

// The stack's short arrow between levels.
class CzGradArrow : public QWidget {
 public:
  CzGradArrow(QColor from, QColor to, QWidget* parent = nullptr);
  QSize sizeHint() const override {
    return {metrics::kGradArrowHintWidth, metrics::kGradArrowHintHeight};
  }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor from_, to_;
};

// A sample of the legend: "tone" (a domain's card colours), "ind" (the indicator cards'
// dashed border) or "line" (a link of a strength).
class CzLegendMark : public widgets::Themed<QWidget> {
 public:
  CzLegendMark(QString kind, int strength = 3, QString domain = QString(),
               QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString kind_;
  int strength_;
  QString domain_;
};

}  // namespace causalmap
