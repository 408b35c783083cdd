#include "app/features/causal_map/map_painters.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <cmath>
#include <unordered_map>

#include "app/core/theme.h"
#include "app/l10n/l.h"
#include "app/widgets/cz_draw.h"

namespace causalmap {
namespace {

constexpr qreal kWeakDash[] = {2, 6};
constexpr qreal kLegendDash[] = {3, 3};
constexpr qreal kIndicatorDash[] = {3, 2};
constexpr qreal kHeadLength = 7.2, kHeadWidth = 6.8, kTipAhead = 6.4, kEndGap = 7;
constexpr qreal kLabelGrow = 2, kLabelRadius = 3;
constexpr double kLabelBgAlpha = 0.92;
constexpr qsizetype kSegmentsPerChunk = 16;
// Longer segments are split: the rasterizer walks every segment of a path again for each
// band of scanlines it fills, so a long slanted one costs far more than its pixels.
constexpr qreal kMaxSegment = 24;
// Height of a band of still links kept during a fade, and how many are kept at most.
constexpr qreal kFadeBand = 256;
constexpr size_t kMaxFadeBands = 12;
// At most this many moving links are kept as pieces during a fade.
constexpr int kMaxKeptMoving = 256;
// The tallest frame drawn off screen at once.
constexpr int kFrameStrip = 1024;

qreal strokeWidthOf(int strength) { return strength == 3 ? 3.2 : strength == 2 ? 1.8 : 1.1; }

// Label rectangles placed so far, found through a coarse grid instead of a scan of all.
class PlacedLabels {
 public:
  bool collides(const QRectF& r) const {
    bool hit = false;
    visit(r.adjusted(-kLabelGrow, -kLabelGrow, kLabelGrow, kLabelGrow), [&](int i) {
      const QRectF grown = rects_[size_t(i)].adjusted(-kLabelGrow, -kLabelGrow, kLabelGrow, kLabelGrow);
      // Open intervals: rectangles that only touch do not overlap.
      if (r.left() < grown.right() && grown.left() < r.right() && r.top() < grown.bottom() &&
          grown.top() < r.bottom())
        hit = true;
      return !hit;
    });
    return hit;
  }
  void add(const QRectF& r) {
    const int index = int(rects_.size());
    rects_.push_back(r);
    visit(r, [&](int) { return true; }, index);
  }

 private:
  static constexpr qreal kCell = 64;
  static qint64 cellKey(int cx, int cy) { return (qint64(cx) << 32) ^ quint32(cy); }
  // Calls fn for the rectangles in the cells `r` covers; with `adding` >= 0 files that
  // rectangle into those cells instead.
  template <class Fn>
  void visit(const QRectF& r, Fn fn, int adding = -1) const {
    const int x0 = int(std::floor(r.left() / kCell)), x1 = int(std::floor(r.right() / kCell));
    const int y0 = int(std::floor(r.top() / kCell)), y1 = int(std::floor(r.bottom() / kCell));
    for (int cx = x0; cx <= x1; ++cx) {
      for (int cy = y0; cy <= y1; ++cy) {
        if (adding >= 0) {
          cells_[cellKey(cx, cy)].push_back(adding);
          continue;
        }
        const auto it = cells_.find(cellKey(cx, cy));
        if (it == cells_.end()) continue;
        for (int i : it->second)
          if (!fn(i)) return;
      }
    }
  }
  std::vector<QRectF> rects_;
  mutable std::unordered_map<qint64, std::vector<int>> cells_;
};

// Cuts the segment a-b to `r` (Liang-Barsky); false when no part of it lies inside.
bool clipSegment(const QRectF& r, QPointF& a, QPointF& b) {
  const qreal dx = b.x() - a.x(), dy = b.y() - a.y();
  qreal t0 = 0, t1 = 1;
  const qreal p[4] = {-dx, dx, -dy, dy};
  const qreal q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const qreal t = q[i] / p[i];
    if (p[i] < 0) {
      if (t > t1) return false;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = std::min(t1, t);
    }
  }
  const QPointF from = a;
  if (t1 < 1) b = from + t1 * QPointF(dx, dy);
  if (t0 > 0) a = from + t0 * QPointF(dx, dy);
  return true;
}

// The same polyline with no segment longer than kMaxSegment.
QPolygonF splitLong(const QPolygonF& line) {
  QPolygonF out;
  out.reserve(line.size());
  for (qsizetype k = 0; k < line.size(); ++k) {
    if (k > 0) {
      const QPointF a = line[k - 1], d = line[k] - a;
      const int pieces = int(std::ceil(std::hypot(d.x(), d.y()) / kMaxSegment));
      for (int j = 1; j < pieces; ++j) out << a + d * (qreal(j) / pieces);
    }
    out << line[k];
  }
  return out;
}

// Runs the jobs on free workers of the global pool, together, and waits for them; those
// that find no free worker run here. On a worker the raster engine blends its spans itself;
// from any other thread it hands each large batch of spans to the pool and waits, which on
// a loaded machine costs several times the blending. The caller's objects are only read
// (or, for one job's own image, written) while it waits.
void onPoolWorkers(const std::vector<std::function<void()>>& jobs) {
  QThreadPool* pool = QThreadPool::globalInstance();
  const bool inPool = pool->contains(QThread::currentThread());
  QSemaphore done;
  int started = 0;
  for (const auto& job : jobs) {
    if (!inPool && pool->tryStart([&job, &done] {
          job();
          done.release();
        }))
      ++started;
    else
      job();
  }
  done.acquire(started);
}

QRectF labelRectAt(QPointF m, QSizeF size) {
  const qreal hw = (size.width() + 8) / 2, hh = (size.height() + 2) / 2;
  return QRectF(QPointF(m.x() - hw, m.y() - hh), QPointF(m.x() + hw, m.y() + hh));
}

}  // namespace

KeySet keySet(const QStringList& keys) {
  return std::make_shared<const QSet<QString>>(keys.begin(), keys.end());
}

std::optional<QList<widgets::Span>> edgeLabel(const l10n::L& l, const core::Ql& ql, double scale,
                                              const data::MapEdge& edge) {
  const std::optional<int> gap = edge.gapDays();
  std::optional<QString> gapText;
  if (gap) gapText = *gap == 0 ? l.czGapSame() : l.czGapDays(*gap);
  if (!gapText && !edge.recent) return std::nullopt;
  ui::TextStyle base;
  base.family = QStringLiteral("Pretendard");
  base.pixelSize = 10.5 * scale;
  base.weight = 600;
  base.lineHeight = 1.2;
  base.tabular = true;
  base.color = ql.muted;
  QList<widgets::Span> spans;
  if (edge.recent) {
    ui::TextStyle mark = base.withWeight(800).withColor(ql.gold);
    spans.append({gapText ? l.czNewMark() + QStringLiteral(" · ") : l.czNewMark(), mark});
  }
  if (gapText) spans.append({*gapText, base});
  return spans;
}

std::optional<EdgeShape> edgeShape(const data::MapView& view, const data::MapEdge& edge,
                                   double boardWidth, double cardWidth) {
  const data::MapNode* a = view.byId(edge.from);
  const data::MapNode* b = view.byId(edge.to);
  if (!a || !b) return std::nullopt;
  const qreal ax = a->x / 100 * boardWidth, bx = b->x / 100 * boardWidth;
  const qreal half = cardWidth / 2;
  EdgeShape s;
  if (std::abs(ax - bx) >= 4) {
    const qreal dir = ax < bx ? 1 : -1;
    s.p0 = {ax + dir * half, a->y};
    s.p3 = {bx - dir * (half + kEndGap), b->y};
    const qreal mid = (s.p0.x() + s.p3.x()) / 2;
    s.p1 = {mid, a->y};
    s.p2 = {mid, b->y};
    s.g = {s.p3.x(), a->y};
  } else {
    // A loop outside the column: to the right, or to the left in the effect column.
    const qreal dir = a->side == data::CzSide::effect ? -1 : 1;
    const qreal bulge = std::min(std::abs(a->y - b->y) / 6, 40.0) + 34;
    s.p0 = {ax + dir * half, a->y};
    s.p3 = {bx + dir * (half + kEndGap), b->y};
    s.p1 = {s.p0.x() + dir * bulge, a->y};
    s.p2 = {s.p3.x() + dir * bulge, b->y};
    s.g = {s.p0.x(), b->y};
  }
  s.shaded = QLineF(s.p0, s.g).length() >= 0.5;
  const QPointF d = s.p3 - s.p2;
  const qreal len = std::hypot(d.x(), d.y());
  s.dir = len < 0.01 ? QPointF(1, 0) : d / len;
  s.tip = s.p3 + kTipAhead * s.dir;
  s.width = strokeWidthOf(edge.strength);
  s.dashed = edge.strength != 3 && edge.strength != 2;
  return s;
}

EdgePainter::EdgePainter(EdgeLayerInputs inputs) : in_(std::move(inputs)) {}

void EdgePainter::setInputs(EdgeLayerInputs inputs) {
  const bool sameGeometry = inputs.view == in_.view && inputs.boardWidth == in_.boardWidth &&
                            inputs.cardWidth == in_.cardWidth;
  const bool sameStyle = sameGeometry && inputs.styleKey == in_.styleKey;
  if (!sameGeometry) shapesReady_ = false;
  if (!sameStyle) styleReady_ = false;
  in_ = std::move(inputs);
}

bool EdgePainter::differsFrom(const EdgeLayerInputs& old) const {
  return in_.view != old.view || in_.boardWidth != old.boardWidth ||
         in_.cardWidth != old.cardWidth || in_.chain != old.chain ||
         in_.prevChain != old.prevChain || in_.near != old.near || in_.prevNear != old.prevNear;
}

double EdgePainter::op(const KeySet& chain, const KeySet& near, const data::MapEdge& edge) {
  if (chain) {
    if (!chain->contains(edge.key)) return 0.05;
    return edge.strength == 3 || edge.strength == 2 ? 1 : 0.75;
  }
  if (near && !near->contains(edge.key)) return 0.16;
  return edge.strength == 3 ? 1 : edge.strength == 2 ? 0.72 : 0.4;
}

double EdgePainter::alphaOf(size_t i, double t) const {
  const data::MapEdge& e = in_.view->edges()[i];
  const double to = op(in_.chain, in_.near, e);
  if (t >= 1) return to;
  const double from = op(in_.prevChain, in_.prevNear, e);
  return from + (to - from) * std::clamp(t, 0.0, 1.0);
}

void EdgePainter::ensureShapes() const {
  if (shapesReady_) return;
  cache_.clear();
  fade_.reset();
  ends_.reset();
  styleReady_ = false;
  if (!in_.view) {
    shapesReady_ = true;
    return;
  }
  const auto& edges = in_.view->edges();
  cache_.resize(edges.size());
  for (size_t i = 0; i < edges.size(); ++i) {
    std::optional<EdgeShape> s = edgeShape(*in_.view, edges[i], in_.boardWidth, in_.cardWidth);
    if (!s) continue;
    Cached c;
    c.shape = *s;
    QPainterPath path;
    path.moveTo(s->p0);
    path.cubicTo(s->p1, s->p2, s->p3);
    const qreal pad = s->width;
    const auto addChunk = [&](std::vector<QPolygonF> lines) {
      QRectF b;
      for (const QPolygonF& l : lines) b |= l.boundingRect();
      c.chunks.push_back({std::move(lines), b.adjusted(-pad, -pad, pad, pad)});
    };
    if (s->dashed) {
      const QList<QPolygonF> pieces = widgets::czDashPieces(path, kWeakDash);
      for (qsizetype i = 0; i < pieces.size(); i += kSegmentsPerChunk)
        addChunk(std::vector<QPolygonF>(pieces.begin() + i,
                                        pieces.begin() + std::min(pieces.size(), i + kSegmentsPerChunk)));
    } else {
      const QList<QPolygonF> flat = path.toSubpathPolygons();
      const QPolygonF line = flat.isEmpty() ? QPolygonF() : splitLong(flat.front());
      for (qsizetype i = 0; i + 1 < line.size(); i += kSegmentsPerChunk)
        addChunk({line.mid(i, std::min(kSegmentsPerChunk + 1, line.size() - i))});
    }
    QPolygonF hull;
    hull << s->p0 << s->p1 << s->p2 << s->p3 << s->tip;
    const qreal grow = std::max(s->width, kHeadWidth) + 1;
    c.bounds = hull.boundingRect().adjusted(-grow, -grow, grow, grow);
    cache_[i] = std::move(c);
  }
  shapesReady_ = true;
}

void EdgePainter::ensureStyle() const {
  ensureShapes();
  if (styleReady_) return;
  labels_.clear();
  fade_.reset();
  ends_.reset();
  styleReady_ = true;
  if (!in_.view) return;
  QHash<QString, int> byText;
  const auto& edges = in_.view->edges();
  for (size_t i = 0; i < cache_.size(); ++i) {
    auto& c = cache_[i];
    if (!c) continue;
    const data::MapEdge& e = edges[i];
    if (in_.colorOf) {
      c->from = in_.colorOf(*in_.view->byId(e.from));
      c->to = in_.colorOf(*in_.view->byId(e.to));
    }
    c->label = -1;
    if (!in_.labelOf) continue;
    std::optional<QList<widgets::Span>> spans = in_.labelOf(e);
    if (!spans) continue;
    // Few distinct texts ("3 days later", "New"): one layout each.
    QString key;
    for (const auto& s : *spans) key += s.text + QChar(0x1f) + s.style.color.value_or(QColor()).name();
    auto it = byText.find(key);
    if (it == byText.end()) {
      Label label{widgets::TextLayout(*spans, {.maxLines = 1}), {}};
      label.size = label.layout.layout(label.layout.naturalWidth() + 1, Qt::LeftToRight);
      labels_.push_back(std::move(label));
      it = byText.insert(key, int(labels_.size()) - 1);
    }
    c->label = *it;
  }
}

const EdgeShape* EdgePainter::shape(size_t i) const {
  ensureShapes();
  return i < cache_.size() && cache_[i] ? &cache_[i]->shape : nullptr;
}

std::vector<EdgePainter::Drawn> EdgePainter::plan(double t) const {
  ensureStyle();
  if (!in_.view) return {};
  // Both looks' opacities once per pair of looks; the labels' places once per set of links
  // bright enough to carry one (a fade changes that set a few times at most).
  if (!ends_ || ends_->chain != in_.chain || ends_->prevChain != in_.prevChain ||
      ends_->near != in_.near || ends_->prevNear != in_.prevNear) {
    ends_ = std::make_unique<Ends>();
    ends_->chain = in_.chain;
    ends_->prevChain = in_.prevChain;
    ends_->near = in_.near;
    ends_->prevNear = in_.prevNear;
    ends_->from.resize(cache_.size());
    ends_->to.resize(cache_.size());
    const auto& edges = in_.view->edges();
    for (size_t i = 0; i < cache_.size(); ++i) {
      if (!cache_[i]) continue;
      ends_->from[i] = op(in_.prevChain, in_.prevNear, edges[i]);
      ends_->to[i] = op(in_.chain, in_.near, edges[i]);
    }
  }
  Ends& e = *ends_;
  const double k = std::clamp(t, 0.0, 1.0);
  std::vector<Drawn> out;
  out.reserve(cache_.size());
  std::vector<bool> lit(cache_.size(), false);
  for (size_t i = 0; i < cache_.size(); ++i) {
    const auto& c = cache_[i];
    if (!c) continue;
    // As alphaOf.
    const double alpha = t >= 1 ? e.to[i] : e.from[i] + (e.to[i] - e.from[i]) * k;
    lit[i] = alpha >= kLabelMinAlpha && c->label >= 0;
    out.push_back({int(i), alpha, std::nullopt});
  }
  if (!e.placed || lit != e.lit) {
    e.lit = std::move(lit);
    e.placed.emplace(cache_.size());
    PlacedLabels placed;
    for (size_t i = 0; i < cache_.size(); ++i) {
      if (!e.lit[i]) continue;
      const auto& c = cache_[i];
      const QRectF r = labelRectAt(c->shape.middle(), labels_[size_t(c->label)].size);
      if (!placed.collides(r)) {
        placed.add(r);
        (*e.placed)[i] = r;
      }
    }
  }
  for (Drawn& d : out) d.label = (*e.placed)[size_t(d.edge)];
  return out;
}

void EdgePainter::stroke(QPainter& p, const Cached& c, const QRectF& area, bool line,
                         bool head) const {
  const EdgeShape& s = c.shape;
  if (!line) {
    widgets::czHead(p, s.tip, s.dir, QBrush(c.to), kHeadLength, kHeadWidth);
    return;
  }
  QBrush brush;
  if (s.shaded) {
    QLinearGradient grad(s.p0, s.g);
    grad.setColorAt(0, c.from);
    grad.setColorAt(1, c.to);
    brush = QBrush(grad);
  } else {
    brush = QBrush(c.to);
  }
  QPen pen(brush, s.width);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  // One path per solid link, so a translucent stroke never blends twice where chunks meet;
  // one per chunk of dashes, which never touch each other (the rasterizer walks the whole
  // path again for every band of scanlines it fills, so a tall path costs more than its
  // pixels). Segments are cut at the area grown by more than a cap's reach: a flattened
  // curve has segments thousands of pixels long, and the stroker and rasterizer pay for all
  // of it.
  const qreal reach = s.width + 2;
  const QRectF keep = area.adjusted(-reach, -reach, reach, reach);
  QPainterPath shown;
  bool open = false;
  for (const Cached::Chunk& chunk : c.chunks) {
    if (!chunk.bounds.intersects(area)) {
      open = false;
      continue;
    }
    if (s.dashed && !shown.isEmpty()) {
      p.drawPath(shown);
      shown.clear();
    }
    for (const QPolygonF& line : chunk.lines) {
      // Dashes each start anew; pieces of the curve continue the one before.
      if (s.dashed) open = false;
      for (qsizetype k = 1; k < line.size(); ++k) {
        QPointF a = line[k - 1], b = line[k];
        const bool whole = keep.contains(a) && keep.contains(b);
        if (!whole && !clipSegment(keep, a, b)) {
          open = false;
          continue;
        }
        if (!open || a != line[k - 1]) shown.moveTo(a);
        shown.lineTo(b);
        open = b == line[k];
      }
    }
  }
  p.drawPath(shown);
  if (head) widgets::czHead(p, s.tip, s.dir, QBrush(c.to), kHeadLength, kHeadWidth);
}

void EdgePainter::paintLabel(QPainter& p, const Cached& c, const QRectF& at) const {
  QColor bg = in_.labelBackground;
  bg.setAlphaF(float(kLabelBgAlpha));
  QPainterPath box;
  box.addRoundedRect(at, kLabelRadius, kLabelRadius);
  p.fillPath(box, bg);
  labels_[size_t(c.label)].layout.paint(p, at.topLeft() + QPointF(4, 1));
}

void EdgePainter::paint(QPainter& p, const QRectF& exposed, double t) const {
  if (!in_.view) return;
  if (t >= 1) fade_.reset();  // settled: the bands of the last fade are of no more use
  const QRect target = exposed.toAlignedRect();
  const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  // The plan (and with it the label layouts and the callbacks behind them) is made here on
  // the UI thread, before any worker starts.
  const std::vector<Drawn> drawn = plan(t);
  // A frame's links are drawn off screen on a worker (see onPoolWorkers), its labels then
  // here, and the whole laid on in one blit; a tall area (a whole board) goes in strips, so
  // the off-screen image stays small.
  for (int top = target.top(); top <= target.bottom(); top += kFrameStrip) {
    const QRect strip(target.left(), top, target.width(), std::min(kFrameStrip, target.bottom() + 1 - top));
    const FadeBands* fb = t < 1 ? &fadeBands(dpr, QRectF(strip).translated(0, -kOriginDown)) : nullptr;
    const QSize pixels = (QSizeF(strip.size()) * dpr).toSize();
    if (frame_.size() != pixels) frame_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    frame_.setDevicePixelRatio(dpr);
    // Crosses: this painter's caches, `drawn` and `fb`, only read, and frame_, written by
    // that one job; the UI thread waits until it is done. Only geometry is drawn there:
    // text belongs to the UI thread, whose font engines and glyph caches are its own.
    onPoolWorkers({[&] {
      QPainter fp(&frame_);
      fp.translate(-strip.topLeft());
      paintLinks(fp, QRectF(strip), drawn, fb, true);
    }});
    QPainter fp(&frame_);
    fp.translate(-strip.topLeft());
    paintLabels(fp, QRectF(strip), drawn);
    fp.end();
    p.drawImage(QPointF(strip.topLeft()), frame_);
  }
}

void EdgePainter::paintDirect(QPainter& p, const QRectF& exposed, double t) const {
  const std::vector<Drawn> drawn = plan(t);
  paintLinks(p, exposed, drawn, nullptr, false);
  paintLabels(p, exposed, drawn);
}

void EdgePainter::paintLinks(QPainter& p, const QRectF& exposed, const std::vector<Drawn>& drawn,
                             const FadeBands* fb, bool clear) const {
  if (!in_.view) return;
  if (fb) {
    paintFading(p, exposed, drawn, *fb);
    return;
  }
  if (clear) {
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(exposed, Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
  const QRectF area = exposed.translated(0, -kOriginDown);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(0, kOriginDown);
  for (const Drawn& d : drawn) {
    const Cached& c = *cache_[size_t(d.edge)];
    if (c.bounds.intersects(area)) {
      p.setOpacity(d.alpha);
      stroke(p, c, area);
      p.setOpacity(1);
    }
  }
  p.restore();
}

// Over every link, in edge order: a label is never covered by a link drawn after it.
void EdgePainter::paintLabels(QPainter& p, const QRectF& exposed, const std::vector<Drawn>& drawn) const {
  Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
  if (!in_.view) return;
  const QRectF area = exposed.translated(0, -kOriginDown);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(0, kOriginDown);
  for (const Drawn& d : drawn)
    if (d.label && d.label->intersects(area)) paintLabel(p, *cache_[size_t(d.edge)], *d.label);
  p.restore();
}

bool EdgePainter::fades(size_t i) const {
  const data::MapEdge& e = in_.view->edges()[i];
  return op(in_.chain, in_.near, e) != op(in_.prevChain, in_.prevNear, e);
}

int EdgePainter::keptBands() const { return fade_ ? int(fade_->bands.size()) : 0; }

// Still links of one band, in edge order, at their (unchanging) opacity; no labels. Then
// each moving link's part in the band, opaque, on its own.
void EdgePainter::paintBand(FadeBands::Band& band, int index, const FadeBands& fb) const {
  const qreal width = in_.boardWidth + 1;
  const QRectF area(0, index * kFadeBand, width, kFadeBand);
  band.still = QImage(QSizeF(width * fb.dpr, kFadeBand * fb.dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
  band.still.setDevicePixelRatio(fb.dpr);
  band.still.fill(Qt::transparent);
  QPainter p(&band.still);
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(0, -area.top());
  for (size_t i = 0; i < cache_.size(); ++i) {
    const auto& c = cache_[i];
    if (!c || !fb.still[i] || !c->bounds.intersects(area)) continue;
    p.setOpacity(alphaOf(i, 1));
    stroke(p, *c, area);
  }
  p.end();
  if (!fb.pieces) return;
  for (size_t i = 0; i < cache_.size(); ++i) {
    const auto& c = cache_[i];
    if (!c || fb.still[i] || !c->bounds.intersects(area)) continue;
    const qreal grow = c->shape.width + 2;
    QRectF line;
    for (const Cached::Chunk& chunk : c->chunks)
      if (chunk.bounds.intersects(area)) line |= chunk.bounds.adjusted(-grow, -grow, grow, grow);
    const qreal reach = kHeadLength + kHeadWidth;
    const QRectF head(c->shape.tip - QPointF(reach, reach), QSizeF(2 * reach, 2 * reach));
    for (const bool isLine : {true, false}) {
      const QRectF shown = isLine ? line : head;
      if (shown.isNull() || !shown.intersects(area)) continue;
      // Whole device pixels, so laying the piece on moves no pixel.
      const QRect px = QRectF(shown.topLeft() * fb.dpr, shown.size() * fb.dpr).toAlignedRect() &
                       QRectF(area.topLeft() * fb.dpr, area.size() * fb.dpr).toAlignedRect();
      if (px.isEmpty()) continue;
      FadeBands::Piece piece{int(i), QRectF(QPointF(px.topLeft()) / fb.dpr, QSizeF(px.size()) / fb.dpr),
                             QImage(px.size(), QImage::Format_ARGB32_Premultiplied)};
      piece.image.setDevicePixelRatio(fb.dpr);
      piece.image.fill(Qt::transparent);
      QPainter pp(&piece.image);
      pp.setRenderHint(QPainter::Antialiasing);
      pp.translate(-piece.rect.topLeft());
      stroke(pp, *c, area, isLine, !isLine);
      pp.end();
      band.moving.push_back(std::move(piece));
    }
  }
}

const EdgePainter::FadeBands& EdgePainter::fadeBands(qreal dpr, const QRectF& area) const {
  ensureStyle();
  if (!fade_ || fade_->dpr != dpr || fade_->chain != in_.chain ||
      fade_->prevChain != in_.prevChain || fade_->near != in_.near ||
      fade_->prevNear != in_.prevNear) {
    fade_ = std::make_unique<FadeBands>();
    fade_->chain = in_.chain;
    fade_->prevChain = in_.prevChain;
    fade_->near = in_.near;
    fade_->prevNear = in_.prevNear;
    fade_->dpr = dpr;
    fade_->still.assign(cache_.size(), false);
    // Mid-fade the still links lie under the moving ones and under every label: where they
    // cross, a pixel differs from the edge-by-edge order by about the still link's opacity
    // (0.05 off a chain), for the length of the fade.
    int moving = 0;
    for (size_t i = 0; i < cache_.size(); ++i) {
      if (cache_[i]) fade_->still[i] = !fades(i);
      moving += cache_[i] && !fade_->still[i] ? 1 : 0;
    }
    // A few moving links are kept as opaque pieces; when most links move (a first
    // selection) those would take more memory than a frame is worth, and they are stroked.
    fade_->pieces = moving <= kMaxKeptMoving;
  }
  FadeBands& fb = *fade_;
  const int first = int(std::floor(area.top() / kFadeBand));
  const int last = int(std::floor(area.bottom() / kFadeBand));
  // A fade is short, but the view may scroll meanwhile: keep only what is near.
  if (fb.bands.size() > kMaxFadeBands) {
    for (auto it = fb.bands.begin(); it != fb.bands.end();)
      it = it->first < first || it->first > last ? fb.bands.erase(it) : std::next(it);
  }
  std::vector<std::function<void()>> jobs;
  for (int k = first; k <= last; ++k) {
    if (fb.bands.count(k)) continue;
    FadeBands::Band& band = fb.bands[k];
    jobs.push_back([this, &band, k, &fb] { paintBand(band, k, fb); });
  }
  // Crosses: the caches and `fb`, only read, and each job's own band, written by it alone
  // (std::map keeps references while others are added, and none is added meanwhile). The
  // bands hold geometry only: no text is drawn there.
  onPoolWorkers(jobs);
  return fb;
}

// The still links from the bands, then the moving links in edge order (no labels).
void EdgePainter::paintFading(QPainter& p, const QRectF& exposed, const std::vector<Drawn>& drawn,
                              const FadeBands& fb) const {
  const qreal dpr = fb.dpr;
  const QRectF area = exposed.translated(0, -kOriginDown);
  p.save();
  p.translate(0, kOriginDown);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  // The bands span the board's width and every row of the area: they cover it, unless it
  // reaches past the board's sides.
  if (area.left() < 0 || area.right() > in_.boardWidth + 1) p.fillRect(area, Qt::transparent);
  std::unordered_map<int, std::vector<const FadeBands::Piece*>> pieces;
  for (const auto& [index, band] : fb.bands) {
    const QRectF rect(0, index * kFadeBand, band.still.width() / dpr, kFadeBand);
    const QRectF shown = rect & area;
    if (shown.isEmpty()) continue;
    p.drawImage(shown, band.still, QRectF((shown.topLeft() - rect.topLeft()) * dpr, shown.size() * dpr));
    for (const FadeBands::Piece& piece : band.moving) pieces[piece.edge].push_back(&piece);
  }
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.setRenderHint(QPainter::Antialiasing);
  for (const Drawn& d : drawn) {
    const Cached& c = *cache_[size_t(d.edge)];
    if (!fb.still[size_t(d.edge)] && c.bounds.intersects(area)) {
      p.setOpacity(d.alpha);
      if (fb.pieces) {
        const auto it = pieces.find(d.edge);
        if (it != pieces.end()) {
          for (const FadeBands::Piece* piece : it->second) {
            const QRectF shown = piece->rect & area;
            if (shown.isEmpty()) continue;
            p.drawImage(shown, piece->image,
                        QRectF((shown.topLeft() - piece->rect.topLeft()) * dpr, shown.size() * dpr));
          }
        }
      } else {
        stroke(p, c, area);
      }
      p.setOpacity(1);
    }
  }
  p.restore();
}

bool gradArrowDraws(QSizeF size) { return size.height() >= 9; }

void paintGradArrow(QPainter& p, QSizeF size, const QColor& from, const QColor& to,
                    qreal strokeWidth, qreal opacity) {
  if (!gradArrowDraws(size)) return;
  const QPointF top(size.width() / 2, 0), bottom(size.width() / 2, size.height());
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setOpacity(opacity);
  QLinearGradient grad(top, bottom);
  grad.setColorAt(0, from);
  grad.setColorAt(1, to);
  QPen pen(QBrush(grad), strokeWidth);
  pen.setCapStyle(Qt::RoundCap);
  p.setPen(pen);
  p.drawLine(top + QPointF(0, 0.8), bottom - QPointF(0, 7));
  widgets::czHead(p, bottom + QPointF(0, 1), QPointF(0, 1), QBrush(to), 8, 10);
  p.restore();
}

void paintLegendLine(QPainter& p, QSizeF size, int strength, const QColor& color) {
  const qreal width = strength == 3 ? 2.4 : strength == 2 ? 1.6 : 1.1;
  QColor c = color;
  c.setAlphaF(strength == 3 ? 1.0f : strength == 2 ? 0.7f : 0.5f);
  QPainterPath line;
  line.moveTo(0, size.height() / 2);
  line.lineTo(size.width(), size.height() / 2);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const bool weak = strength != 3 && strength != 2;
  widgets::czStroke(p, line, QPen(c, width),
                    weak ? std::span<const qreal>(kLegendDash) : std::span<const qreal>());
  p.restore();
}

void paintLegendDash(QPainter& p, QSizeF size, const QColor& color) {
  QPainterPath box;
  box.addRoundedRect(QRectF(QPointF(0, 0), size).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  widgets::czStroke(p, box, QPen(color, 1), kIndicatorDash);
  p.restore();
}

}  // namespace causalmap
