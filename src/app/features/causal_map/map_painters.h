#pragma once
// The map's painters: every link of a board as a curved, colour-graded arrow with a small
// label (fading between two looks), the stack's short arrow and two legend samples.
// Geometry and the per-frame plan (opacity, label places) are computed apart from painting,
// so tests read them without pixels.
#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>
#include <QSet>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/data/map_graph.h"
#include "app/widgets/text_layout.h"

class QPainter;

namespace core {
struct Ql;
}
namespace l10n {
class L;
}

namespace causalmap {

// Edge keys; none (null) and empty differ. Compared by identity where the painter asks
// whether it must repaint.
using KeySet = std::shared_ptr<const QSet<QString>>;
KeySet keySet(const QStringList& keys);

using LabelOf = std::function<std::optional<QList<widgets::Span>>(const data::MapEdge&)>;

// The label of a link: "New" and the gap in days, or none. `scale` is the board's clamped
// text scale.
std::optional<QList<widgets::Span>> edgeLabel(const l10n::L& l, const core::Ql& ql, double scale,
                                              const data::MapEdge& edge);

// Where one link runs on the board (origin already moved down 4 px: y is the card centre).
struct EdgeShape {
  QPointF p0, p1, p2, p3;
  QPointF g;            // the gradient's end (it starts at p0)
  bool shaded = true;   // false: g too close to p0, the link takes the effect end's colour
  QPointF tip, dir;     // the head
  qreal width = 1.1;
  bool dashed = false;  // weak links
  QPointF middle() const { return (p0 + 3 * p1 + 3 * p2 + p3) / 8; }
};
std::optional<EdgeShape> edgeShape(const data::MapView& view, const data::MapEdge& edge,
                                   double boardWidth, double cardWidth);

struct EdgeLayerInputs {
  data::MapViewPtr view;
  double boardWidth = 0, cardWidth = 0;
  KeySet chain, prevChain, near, prevNear;
  std::function<QColor(const data::MapNode&)> colorOf;
  LabelOf labelOf;
  QColor labelBackground;
  // Changes whenever colours or label texts would (look, language, text scale).
  QString styleKey;
};

class EdgePainter {
 public:
  static constexpr double kLabelMinAlpha = 0.3;
  static constexpr double kOriginDown = 4;

  EdgePainter() = default;
  explicit EdgePainter(EdgeLayerInputs inputs);
  // New inputs: keeps the shapes while view and widths stay, the labels while the style key
  // and the view stay as well.
  void setInputs(EdgeLayerInputs inputs);
  const EdgeLayerInputs& inputs() const { return in_; }
  // Whether a painter with `old`'s inputs must repaint for these (apart from fade ticks).
  bool differsFrom(const EdgeLayerInputs& old) const;

  // The opacity of a link for a chain and a near set.
  static double op(const KeySet& chain, const KeySet& near, const data::MapEdge& edge);
  // The opacity of edge i at fade value t (0: the previous look, 1: the current one).
  double alphaOf(size_t i, double t) const;

  struct Drawn {
    int edge = -1;  // index into view.edges
    double alpha = 0;
    std::optional<QRectF> label;  // in board coordinates shifted by kOriginDown
  };
  // Every drawn edge in order with its opacity and its label's place (first come, first
  // served in edge order).
  std::vector<Drawn> plan(double t) const;
  const EdgeShape* shape(size_t i) const;
  // Paints the edges whose bounds meet `exposed` (widget coordinates), then the labels over
  // them; labels are placed over all edges. The links are drawn on a pool worker, the
  // labels on the calling (UI) thread. Mid-fade (t < 1) the links whose opacity stays are laid from bands
  // drawn once per fade, under the moving ones and the labels; a settled frame is drawn
  // edge by edge.
  void paint(QPainter& p, const QRectF& exposed, double t) const;
  // Edge by edge onto `p` at any t, then the labels, all on the calling thread: what a
  // frame stands for.
  void paintDirect(QPainter& p, const QRectF& exposed, double t) const;
  // Whether edge i's opacity moves between the previous look and the current one.
  bool fades(size_t i) const;
  // Bands of still links kept for the running fade (tests and benchmarks).
  int keptBands() const;

 private:
  struct Cached {
    EdgeShape shape;
    // The curve flattened, or a weak link's dashes, cut into chunks of a few dozen
    // segments: a frame strokes only the chunks it shows (the raster engine's cost follows
    // the whole length of a path, not its visible part).
    struct Chunk {
      std::vector<QPolygonF> lines;  // one piece of the curve, or up to a few dozen dashes
      QRectF bounds;
    };
    std::vector<Chunk> chunks;
    QRectF bounds;
    QColor from, to;
    int label = -1;  // index into labels_, -1: none
  };
  struct Label {
    widgets::TextLayout layout;
    QSizeF size;
  };
  // The still links of one fade, drawn in bands across the board's width.
  struct FadeBands {
    // A moving link's line within one band, or its head, drawn opaque: each frame lays it
    // on at the link's opacity (apart, as the head blends over the line).
    struct Piece {
      int edge;
      QRectF rect;
      QImage image;
    };
    struct Band {
      QImage still;
      std::vector<Piece> moving;  // in edge order
    };
    KeySet chain, prevChain, near, prevNear;
    qreal dpr = 0;
    std::vector<bool> still;  // by edge
    bool pieces = false;      // whether the moving links are kept as pieces too
    std::map<int, Band> bands;  // by index, top down; references stay while others come
  };
  // Every link's opacity in both looks, and the labels' places for one set of lit links.
  struct Ends {
    KeySet chain, prevChain, near, prevNear;
    std::vector<double> from, to;
    std::vector<bool> lit;
    std::optional<std::vector<std::optional<QRectF>>> placed;
  };
  void ensureShapes() const;
  void ensureStyle() const;
  // The link's line cut to `area`, and its head.
  void stroke(QPainter& p, const Cached& c, const QRectF& area, bool line = true,
              bool head = true) const;
  void paintLabel(QPainter& p, const Cached& c, const QRectF& at) const;
  void paintBand(FadeBands::Band& band, int index, const FadeBands& fb) const;
  const FadeBands& fadeBands(qreal dpr, const QRectF& area) const;
  // Links only (any thread): through the fade's bands when given, else edge by edge.
  void paintLinks(QPainter& p, const QRectF& exposed, const std::vector<Drawn>& drawn,
                  const FadeBands* fb, bool clear) const;
  // Labels over the links: UI thread only (text).
  void paintLabels(QPainter& p, const QRectF& exposed, const std::vector<Drawn>& drawn) const;
  void paintFading(QPainter& p, const QRectF& exposed, const std::vector<Drawn>& drawn,
                   const FadeBands& fb) const;

  EdgeLayerInputs in_;
  mutable bool shapesReady_ = false, styleReady_ = false;
  mutable std::vector<std::optional<Cached>> cache_;
  mutable std::vector<Label> labels_;
  mutable std::unique_ptr<FadeBands> fade_;
  mutable std::unique_ptr<Ends> ends_;
  mutable QImage frame_;  // the last frame, reused while its size holds
};

// The stack's arrow between levels: from `from` at the top to `to` at the bottom.
void paintGradArrow(QPainter& p, QSizeF size, const QColor& from, const QColor& to,
                    qreal strokeWidth = 1.6, qreal opacity = 0.7);
bool gradArrowDraws(QSizeF size);
// The legend's line sample for a strength, and the indicator cards' dashed sample.
void paintLegendLine(QPainter& p, QSizeF size, int strength, const QColor& color);
void paintLegendDash(QPainter& p, QSizeF size, const QColor& color);

}  // namespace causalmap
