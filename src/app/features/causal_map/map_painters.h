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
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "app/data/map_graph.h"
#include "app/features/causal_map/causal_map_style.h"
#include "app/widgets/text_layout.h"

class QPainter;

namespace core {
class Ql;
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
  QPointF g;           // the gradient's end (it starts at p0)
  bool shaded = true;  // false: g too close to p0, the link takes the effect end's colour
  QPointF tip, dir;    // the head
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
  // Asked on a worker for a board drawn in the background: a plain function of the node.
  std::function<QColor(const data::MapNode&)> colorOf;
  // Depends only on the link's gap in days and whether it is recent (asked once per pair).
  LabelOf labelOf;
  QColor labelBackground;
  // The cards, in the painter's coordinates (board less kOriginDown): labels keep off them.
  std::vector<QRectF> cardBoxes;
  // Changes whenever colours or label texts would (look, language, text scale).
  QString styleKey;
};

class EdgePainter {
 public:
  static constexpr double kLabelMinAlpha = 0.3;
  static constexpr double kOriginDown = metrics::kBoardOriginDown;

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
    std::optional<QRectF> label;  // in board coordinates shifted by kOriginDown; none: left out
  };
  // Every drawn edge in order with its opacity and its label's place (first come, first
  // served in edge order, clear of the cards: see LabelPlaces).
  std::vector<Drawn> plan(double t) const;
  const EdgeShape* shape(size_t i) const;
  // Paints the edges whose bounds meet `exposed` (widget coordinates), then the labels over
  // them; labels are placed over all edges. The links are drawn on a pool worker, the
  // labels on the calling (UI) thread. Mid-fade (t < 1) the links whose opacity stays are laid from
  // bands drawn once per fade, under the moving ones and the labels; a settled frame is drawn edge
  // by edge. `shown` is the part of the widget on screen (default: `exposed`): tiles asked for
  // there are kept until they come, however small the later frames' areas.
  void paint(QPainter& p, const QRectF& exposed, double t,
             const std::optional<QRectF>& shown = std::nullopt) const;
  // Edge by edge onto `p` at any t, then the labels, all on the calling thread: what a
  // frame stands for.
  void paintDirect(QPainter& p, const QRectF& exposed, double t) const;
  // From now on a frame crossing many links is drawn in the background: paint() lays on the
  // tiles that are ready, asks for the others and returns; `ready` is called on this thread
  // with each tile's area (widget coordinates) as it arrives. A fade over such an area goes
  // straight to its end.
  void drawInBackground(std::function<void(const QRectF&)> ready);
  // Whether a frame of `exposed` goes to the background (a board of many links). Such a
  // board also makes its links' shapes, colours and label places on a worker, and shows no
  // links until they are in.
  bool inBackground(const QRectF& exposed) const;
  // Whether the shapes, colours and label places of the current inputs are made.
  bool planned() const;
  // Background tiles asked for and not drawn yet.
  int pendingTiles() const;
  // Whether edge i's opacity moves between the previous look and the current one.
  bool fades(size_t i) const;
  // Bands of still links kept for the running fade (tests and benchmarks).
  int keptBands() const;

 private:
  struct Cached {
    EdgeShape shape;
    // The curve goes as this many straight segments at even steps of its parameter; a frame
    // makes only those it shows (see stroke).
    int segments = 1;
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
    std::vector<bool> still;    // by edge
    bool pieces = false;        // whether the moving links are kept as pieces too
    std::map<int, Band> bands;  // by index, top down; references stay while others come
  };
  // Every link's opacity in both looks, and the labels' places for one set of lit links.
  struct Ends {
    KeySet chain, prevChain, near, prevNear;
    std::vector<double> from, to;
    std::vector<bool> lit;
    std::optional<std::vector<std::optional<QRectF>>> placed;
  };
  struct Tile {
    QImage image;  // null until drawn
    std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>>(false);
  };
  // The background frame's tiles, for one generation of the plan.
  struct Tiles {
    std::function<void(const QRectF&)> ready;
    quint64 generation = 0;
    qreal dpr = 0, width = 0;
    std::map<int, Tile> tiles;  // by index, top down
    // Tiles waiting for a worker, the newest (the part on screen now) first; any thread.
    struct Queued {
      std::shared_ptr<std::atomic<bool>> cancelled;
      std::function<void()> job;
    };
    std::mutex queueMutex;
    std::vector<Queued> queued;
    int running = 0;
    // A tile being drawn for a painter that is gone stops at its next look.
    ~Tiles() {
      for (auto& [index, tile] : tiles) *tile.cancelled = true;
    }
  };
  // Draws a tile on Qt's pool, whose workers blend their spans themselves (from another
  // thread the raster engine hands every long stroke's spans to that pool and waits, which
  // cost more than the strokes), a few at a time so the pool keeps workers for Qt's own use.
  static void queueTile(const std::shared_ptr<Tiles>& tiles, Tiles::Queued job);
  static void startTiles(const std::shared_ptr<Tiles>& tiles);
  // What a worker makes for a board of many links, and what the UI thread keeps meanwhile.
  struct Prepared {
    std::vector<std::optional<Cached>> cache;
    std::unique_ptr<Ends> ends;
  };
  struct Preparing {
    quint64 version = 0;
    std::vector<Label> labels;  // laid out here; never handed to the worker
    std::function<void(const QRectF&)> ready;
    std::optional<Prepared> result;
  };
  static std::vector<std::optional<Cached>> shapesOf(const data::MapView& view, double boardWidth,
                                                     double cardWidth);
  // The label of each edge (-1: none) and the few distinct labels, laid out: UI thread only.
  std::pair<std::vector<Label>, std::vector<int>> makeLabels() const;
  static void styleLinks(std::vector<std::optional<Cached>>& cache, const data::MapView& view,
                         const std::function<QColor(const data::MapNode&)>& colorOf,
                         const std::vector<int>& labels);
  static std::unique_ptr<Ends> endsOf(const std::vector<std::optional<Cached>>& cache,
                                      const data::MapView& view, const KeySet& chain,
                                      const KeySet& prevChain, const KeySet& near,
                                      const KeySet& prevNear);
  static std::vector<std::optional<QRectF>> placeLabels(
      const std::vector<std::optional<Cached>>& cache, const std::vector<QSizeF>& sizes,
      const std::vector<QRectF>& cardBoxes, const std::vector<bool>& lit);
  bool endsMatch() const;
  // Starts the worker for the current inputs, or takes in what it made.
  void prepare() const;
  // Null when `cancelled` is set before it is done.
  static QImage drawTile(const std::vector<std::pair<Cached, double>>& links, const QRect& rect,
                         qreal dpr, const std::atomic<bool>& cancelled);
  void paintTiles(QPainter& p, const QRectF& exposed, const QRectF& shown,
                  const std::vector<Drawn>& drawn, qreal dpr) const;
  void ensureShapes() const;
  void ensureStyle() const;
  // The link's line cut to `area`, and its head.
  static void stroke(QPainter& p, const Cached& c, const QRectF& area, bool line = true,
                     bool head = true);
  // The bounds of the part of the link's line that can reach `area`; null if none.
  static QRectF lineBounds(const Cached& c, const QRectF& area);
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
  // Bumped whenever what a settled frame shows may change (shapes, colours, opacities).
  mutable quint64 generation_ = 0;
  std::shared_ptr<Tiles> tiles_;  // none: every frame is drawn while paint() waits
  // Bumped when the inputs change what a plan holds: a worker's plan of another is dropped.
  quint64 version_ = 0;
  mutable std::shared_ptr<Preparing> preparing_;
  // The settled plan of a board drawn in the background, for the version and generation it
  // was made for.
  struct Settled {
    quint64 version = 0, generation = 0;
    std::vector<Drawn> drawn;
  };
  mutable std::optional<Settled> settled_;
};

// The stack's arrow between levels: from `from` at the top to `to` at the bottom.
void paintGradArrow(QPainter& p, QSizeF size, const QColor& from, const QColor& to,
                    qreal strokeWidth = 1.6, qreal opacity = 0.7);
bool gradArrowDraws(QSizeF size);
// The legend's line sample for a strength, and the indicator cards' dashed sample.
void paintLegendLine(QPainter& p, QSizeF size, int strength, const QColor& color);
void paintLegendDash(QPainter& p, QSizeF size, const QColor& color);

}  // namespace causalmap
