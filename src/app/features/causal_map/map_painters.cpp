#include "app/features/causal_map/map_painters.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "app/core/theme.h"
#include "app/features/causal_map/causal_map_style.h"
#include "app/features/causal_map/label_places.h"
#include "app/l10n/l.h"
#include "app/widgets/cz_draw.h"
#include "platform/services/work_pool.h"

namespace causalmap {

using namespace metrics;

namespace {

constexpr qreal kWeakDash[] = {2, 6};
constexpr qreal kLegendDash[] = {3, 3};
constexpr qreal kIndicatorDash[] = {3, 2};
constexpr double kLabelBgAlpha = 0.92;
// Dashes per path (dashes never touch, so the pixels are the same as one path): the
// rasterizer walks a whole path again for every band of scanlines it fills.
constexpr int kDashesPerPath = 16;
// A curve is drawn as straight segments at most this long: the rasterizer walks every
// segment of a path again for each band of scanlines it fills, so a long slanted one costs
// far more than its pixels.
constexpr qreal kMaxSegment = 24;
// Height of a band of still links kept during a fade, and how many are kept at most.
constexpr qreal kFadeBand = 256;
constexpr size_t kMaxFadeBands = 12;
// At most this many moving links are kept as pieces during a fade.
constexpr int kMaxKeptMoving = 256;
// The tallest frame drawn off screen at once.
constexpr int kFrameStrip = 1024;
// Frames of a board of more links than this are drawn in the background (where the
// painter is given a way to ask for the next frame), in tiles this tall, a few kept.
constexpr int kBackgroundFrom = 300;
constexpr qreal kTile = 512;
constexpr size_t kMaxTiles = 10;
// How often a tile being drawn looks whether it is still wanted.
constexpr size_t kLinksBetweenChecks = 64;
// Workers of Qt's pool that tiles leave free: the raster engine splits a large fill on the UI
// thread into jobs there and waits for them.
constexpr int kWorkersLeftToQt = 2;
// Rows a tile is laid on the screen at a time (see paintTiles): whole device pixels at the
// usual scales (32 x 1.25 = 40), and below the rows the raster engine splits at a scale of 2.
constexpr qreal kBlitRows = 32;
// Tiles drawn at once: a screen is at most three; more only take the cores the UI thread
// needs on a busy machine.
constexpr int kMostTilesAtOnce = 3;

qreal strokeWidthOf(int strength) {
  return strength == 3 ? kLinkStrongWidth : strength == 2 ? kLinkMediumWidth : kLinkWeakWidth;
}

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

// A link's curve as straight segments between points at even steps of its parameter, made
// when a frame shows them rather than kept: a long board holds tens of thousands of links.
// A cubic moves at most three times its longest control leg per unit of parameter, so
// every segment stays within kMaxSegment.
int segmentsOf(const EdgeShape& s) {
  const qreal leg = std::max(
      {QLineF(s.p0, s.p1).length(), QLineF(s.p1, s.p2).length(), QLineF(s.p2, s.p3).length()});
  return std::max(1, int(std::ceil(3 * leg / kMaxSegment)));
}

QPointF curveAt(const EdgeShape& s, int k, int n) {
  const qreal t = qreal(k) / n, u = 1 - t;
  return u * u * u * s.p0 + 3 * u * u * t * s.p1 + 3 * u * t * t * s.p2 + t * t * t * s.p3;
}

// The first and one past the last point of the segments that can reach rows top..bottom.
// The control points share their ends' heights, so the height runs from p0's to p3's along
// 3t^2 - 2t^3, which only rises: the rows give a range of the parameter.
std::pair<int, int> pointRange(const EdgeShape& s, int n, qreal top, qreal bottom) {
  const qreal y0 = s.p0.y(), y3 = s.p3.y();
  if (std::max(y0, y3) < top || std::min(y0, y3) > bottom) return {0, 0};
  if (std::abs(y3 - y0) < 1e-9) return {0, n + 1};
  const auto paramAt = [](qreal u) {
    u = std::clamp(u, 0.0, 1.0);
    qreal lo = 0, hi = 1;
    for (int i = 0; i < 40; ++i) {
      const qreal mid = (lo + hi) / 2;
      (mid * mid * (3 - 2 * mid) < u ? lo : hi) = mid;
    }
    return lo;
  };
  qreal t0 = paramAt((top - y0) / (y3 - y0)), t1 = paramAt((bottom - y0) / (y3 - y0));
  if (t0 > t1) std::swap(t0, t1);
  const int first = std::clamp(int(std::floor(t0 * n)) - 1, 0, n);
  const int last = std::clamp(int(std::ceil(t1 * n)) + 1, 0, n);
  return {first, last + 1};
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
  base.pixelSize = kLinkLabelSize * scale;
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
    s.p3 = {bx - dir * (half + kLinkEndGap), b->y};
    const qreal mid = (s.p0.x() + s.p3.x()) / 2;
    s.p1 = {mid, a->y};
    s.p2 = {mid, b->y};
    s.g = {s.p3.x(), a->y};
  } else {
    // A loop outside the column: to the right, or to the left in the effect column.
    const qreal dir = a->side == data::CzSide::effect ? -1 : 1;
    const qreal bulge = std::min(std::abs(a->y - b->y) / 6, kLoopBulgeExtraMax) + kLoopBulge;
    s.p0 = {ax + dir * half, a->y};
    s.p3 = {bx + dir * (half + kLinkEndGap), b->y};
    s.p1 = {s.p0.x() + dir * bulge, a->y};
    s.p2 = {s.p3.x() + dir * bulge, b->y};
    s.g = {s.p0.x(), b->y};
  }
  s.shaded = QLineF(s.p0, s.g).length() >= 0.5;
  const QPointF d = s.p3 - s.p2;
  const qreal len = std::hypot(d.x(), d.y());
  s.dir = len < 0.01 ? QPointF(1, 0) : d / len;
  s.tip = s.p3 + kLinkTipAhead * s.dir;
  s.width = strokeWidthOf(edge.strength);
  s.dashed = edge.strength != 3 && edge.strength != 2;
  return s;
}

EdgePainter::EdgePainter(EdgeLayerInputs inputs) : in_(std::move(inputs)) {}

void EdgePainter::setInputs(EdgeLayerInputs inputs) {
  const bool sameGeometry = inputs.view == in_.view && inputs.boardWidth == in_.boardWidth &&
                            inputs.cardWidth == in_.cardWidth;
  const bool sameStyle = sameGeometry && inputs.styleKey == in_.styleKey;
  const bool sameBoxes = inputs.cardBoxes == in_.cardBoxes;
  if (!sameGeometry) shapesReady_ = false;
  if (!sameStyle) styleReady_ = false;
  if (!sameBoxes) ends_.reset();  // the labels find new places
  if (!sameStyle || !sameBoxes || inputs.chain != in_.chain || inputs.prevChain != in_.prevChain ||
      inputs.near != in_.near || inputs.prevNear != in_.prevNear)
    ++version_;
  in_ = std::move(inputs);
}

bool EdgePainter::differsFrom(const EdgeLayerInputs& old) const {
  return in_.view != old.view || in_.boardWidth != old.boardWidth ||
         in_.cardWidth != old.cardWidth || in_.chain != old.chain ||
         in_.prevChain != old.prevChain || in_.near != old.near || in_.prevNear != old.prevNear ||
         in_.cardBoxes != old.cardBoxes;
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

std::vector<std::optional<EdgePainter::Cached>> EdgePainter::shapesOf(const data::MapView& view,
                                                                      double boardWidth,
                                                                      double cardWidth) {
  const auto& edges = view.edges();
  std::vector<std::optional<Cached>> cache(edges.size());
  for (size_t i = 0; i < edges.size(); ++i) {
    std::optional<EdgeShape> s = edgeShape(view, edges[i], boardWidth, cardWidth);
    if (!s) continue;
    Cached c;
    c.shape = *s;
    c.segments = segmentsOf(*s);
    QPolygonF hull;
    hull << s->p0 << s->p1 << s->p2 << s->p3 << s->tip;
    const qreal grow = std::max(s->width, kLinkHeadWidth) + 1;
    c.bounds = hull.boundingRect().adjusted(-grow, -grow, grow, grow);
    cache[i] = std::move(c);
  }
  return cache;
}

void EdgePainter::ensureShapes() const {
  if (shapesReady_) return;
  cache_.clear();
  fade_.reset();
  ends_.reset();
  styleReady_ = false;
  if (in_.view) cache_ = shapesOf(*in_.view, in_.boardWidth, in_.cardWidth);
  shapesReady_ = true;
  if (in_.view) ++generation_;
}

std::pair<std::vector<EdgePainter::Label>, std::vector<int>> EdgePainter::makeLabels() const {
  std::vector<Label> labels;
  std::vector<int> of;
  if (!in_.view || !in_.labelOf) return {std::move(labels), std::move(of)};
  const auto& edges = in_.view->edges();
  of.assign(edges.size(), -1);
  QHash<QString, int> byText;
  // A label follows the link's gap and whether it is recent: asked once per pair. The gap
  // is read once per pair of days (reading the days is most of the work).
  std::map<std::pair<int, bool>, int> byGap;
  QHash<std::pair<QString, QString>, int> gapOf;
  for (size_t i = 0; i < edges.size(); ++i) {
    const data::MapEdge& e = edges[i];
    const std::pair<QString, QString> days{e.fromOn.value_or(QString()),
                                           e.toOn.value_or(QString())};
    auto known = gapOf.constFind(days);
    if (known == gapOf.cend()) known = gapOf.insert(days, e.gapDays().value_or(-1));
    const std::pair<int, bool> gap{*known, e.recent};
    if (const auto known = byGap.find(gap); known != byGap.end()) {
      of[i] = known->second;
      continue;
    }
    std::optional<QList<widgets::Span>> spans = in_.labelOf(e);
    byGap[gap] = -1;
    if (!spans) continue;
    // Few distinct texts ("3 days later", "New"): one layout each.
    QString key;
    for (const auto& s : *spans)
      key += s.text + QChar(0x1f) + s.style.color.value_or(QColor()).name();
    auto it = byText.find(key);
    if (it == byText.end()) {
      Label label{widgets::TextLayout(*spans, {.maxLines = 1}), {}};
      label.size = label.layout.layout(label.layout.naturalWidth() + 1, Qt::LeftToRight);
      labels.push_back(std::move(label));
      it = byText.insert(key, int(labels.size()) - 1);
    }
    of[i] = *it;
    byGap[gap] = *it;
  }
  return {std::move(labels), std::move(of)};
}

void EdgePainter::styleLinks(std::vector<std::optional<Cached>>& cache, const data::MapView& view,
                             const std::function<QColor(const data::MapNode&)>& colorOf,
                             const std::vector<int>& labels) {
  const auto& edges = view.edges();
  for (size_t i = 0; i < cache.size(); ++i) {
    auto& c = cache[i];
    if (!c) continue;
    const data::MapEdge& e = edges[i];
    if (colorOf) {
      c->from = colorOf(*view.byId(e.from));
      c->to = colorOf(*view.byId(e.to));
    }
    c->label = i < labels.size() ? labels[i] : -1;
  }
}

void EdgePainter::ensureStyle() const {
  ensureShapes();
  if (styleReady_) return;
  labels_.clear();
  fade_.reset();
  ends_.reset();
  styleReady_ = true;
  ++generation_;
  if (!in_.view) return;
  auto [labels, of] = makeLabels();
  labels_ = std::move(labels);
  styleLinks(cache_, *in_.view, in_.colorOf, of);
}

std::unique_ptr<EdgePainter::Ends> EdgePainter::endsOf(
    const std::vector<std::optional<Cached>>& cache, const data::MapView& view, const KeySet& chain,
    const KeySet& prevChain, const KeySet& near, const KeySet& prevNear) {
  auto ends = std::make_unique<Ends>();
  ends->chain = chain;
  ends->prevChain = prevChain;
  ends->near = near;
  ends->prevNear = prevNear;
  ends->from.resize(cache.size());
  ends->to.resize(cache.size());
  const auto& edges = view.edges();
  for (size_t i = 0; i < cache.size(); ++i) {
    if (!cache[i]) continue;
    ends->from[i] = op(prevChain, prevNear, edges[i]);
    ends->to[i] = op(chain, near, edges[i]);
  }
  return ends;
}

std::vector<std::optional<QRectF>> EdgePainter::placeLabels(
    const std::vector<std::optional<Cached>>& cache, const std::vector<QSizeF>& sizes,
    const std::vector<QRectF>& cardBoxes, const std::vector<bool>& lit) {
  std::vector<std::optional<QRectF>> placed(cache.size());
  LabelPlaces places(cardBoxes);
  for (size_t i = 0; i < cache.size(); ++i) {
    if (!lit[i]) continue;
    const auto& c = cache[i];
    placed[i] = places.place(c->shape, sizes[size_t(c->label)]);
  }
  return placed;
}

bool EdgePainter::endsMatch() const {
  return ends_ && ends_->chain == in_.chain && ends_->prevChain == in_.prevChain &&
         ends_->near == in_.near && ends_->prevNear == in_.prevNear;
}

bool EdgePainter::planned() const {
  return shapesReady_ && styleReady_ && endsMatch() && ends_->placed.has_value();
}

void EdgePainter::prepare() const {
  if (preparing_ && preparing_->version == version_) {
    if (!preparing_->result) return;  // still on the worker
    Prepared& done = *preparing_->result;
    cache_ = std::move(done.cache);
    labels_ = std::move(preparing_->labels);
    ends_ = std::move(done.ends);
    fade_.reset();
    shapesReady_ = styleReady_ = true;
    ++generation_;
    preparing_.reset();
    return;
  }
  if (!in_.view) return;
  // The label texts are laid out here; the rest is geometry, made on a worker for a settled
  // frame (t = 1) and taken in by a later paint. Crosses: the view (immutable, held by the
  // job), the widths, the colour function (a plain function of a node), each edge's label
  // index and the labels' sizes, the four key sets (immutable, shared) and the card boxes,
  // all copied in; the shapes, opacities and label places (plain data) out, handed back to
  // this thread by a queued call that finds this painter's state (if it still stands)
  // through a weak reference. No text is laid out or drawn there.
  auto state = std::make_shared<Preparing>();
  state->version = version_;
  auto [labels, of] = makeLabels();
  std::vector<QSizeF> sizes;
  for (const Label& l : labels) sizes.push_back(l.size);
  state->labels = std::move(labels);
  if (tiles_) state->ready = tiles_->ready;
  preparing_ = state;
  std::weak_ptr<Preparing> owner = state;
  const QRectF whole(0, 0, in_.boardWidth + 1, in_.view->height() + 2 * kOriginDown);
  EdgeLayerInputs in = in_;
  in.labelOf = nullptr;  // text: never asked there
  services::workPool()->start(
      [in = std::move(in), of = std::move(of), sizes = std::move(sizes), owner, whole] {
        Prepared made;
        made.cache = shapesOf(*in.view, in.boardWidth, in.cardWidth);
        styleLinks(made.cache, *in.view, in.colorOf, of);
        made.ends = endsOf(made.cache, *in.view, in.chain, in.prevChain, in.near, in.prevNear);
        Ends& e = *made.ends;
        e.lit.assign(made.cache.size(), false);
        for (size_t i = 0; i < made.cache.size(); ++i)
          e.lit[i] = made.cache[i] && e.to[i] >= kLabelMinAlpha && made.cache[i]->label >= 0;
        e.placed = placeLabels(made.cache, sizes, in.cardBoxes, e.lit);
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) return;  // shutting down
        QMetaObject::invokeMethod(
            app,
            [owner, whole, made = std::make_shared<Prepared>(std::move(made))]() mutable {
              const std::shared_ptr<Preparing> state = owner.lock();
              if (!state) return;
              state->result = std::move(*made);
              if (state->ready) state->ready(whole);
            },
            Qt::QueuedConnection);
      });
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
  if (!endsMatch()) {
    ends_ = endsOf(cache_, *in_.view, in_.chain, in_.prevChain, in_.near, in_.prevNear);
    ++generation_;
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
    std::vector<QSizeF> sizes;
    for (const Label& l : labels_) sizes.push_back(l.size);
    e.placed = placeLabels(cache_, sizes, in_.cardBoxes, e.lit);
  }
  for (Drawn& d : out) d.label = (*e.placed)[size_t(d.edge)];
  return out;
}

void EdgePainter::stroke(QPainter& p, const Cached& c, const QRectF& area, bool line, bool head) {
  const EdgeShape& s = c.shape;
  if (!line) {
    widgets::czHead(p, s.tip, s.dir, QBrush(c.to), kLinkHeadLength, kLinkHeadWidth);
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
  // The line is a run of short, nearly straight segments: a mitre there looks as a round join
  // does and costs the stroker no arcs.
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::MiterJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  // Only the segments that can reach the area are made. A solid link is one path, so a
  // translucent stroke never blends twice where pieces meet, its segments cut at the area
  // grown by more than a cap's reach (the stroker and rasterizer pay for a segment's whole
  // length). Dashes go whole, those that reach the area, a few dozen to a path.
  const qreal reach = s.width + 2;
  const QRectF keep = area.adjusted(-reach, -reach, reach, reach);
  const int n = c.segments;
  const auto [first, end] = pointRange(s, n, keep.top() - kMaxSegment, keep.bottom() + kMaxSegment);
  QPainterPath shown;
  if (end - first >= 2 && !s.dashed) {
    bool open = false;
    QPointF prev = curveAt(s, first, n);
    for (int k = first + 1; k < end; ++k) {
      const QPointF next = curveAt(s, k, n);
      QPointF a = prev, b = next;
      const bool whole = keep.contains(a) && keep.contains(b);
      if (!whole && !clipSegment(keep, a, b)) {
        open = false;
        prev = next;
        continue;
      }
      if (!open || a != prev) shown.moveTo(a);
      shown.lineTo(b);
      open = b == next;
      prev = next;
    }
  } else if (end - first >= 2) {
    // Where along the pattern the first point lies: the length of the curve up to it.
    qreal at = 0;
    QPointF prev = curveAt(s, 0, n);
    for (int k = 1; k <= first; ++k) {
      const QPointF next = curveAt(s, k, n);
      at += QLineF(prev, next).length();
      prev = next;
    }
    const qreal period = kWeakDash[0] + kWeakDash[1];
    const qreal inPeriod = at - std::floor(at / period) * period;
    bool on = inPeriod < kWeakDash[0];
    qreal toggle = at - inPeriod + (on ? kWeakDash[0] : period);
    QPolygonF dash;
    int dashes = 0;
    const auto close = [&] {
      if (dash.size() >= 2 &&
          dash.boundingRect().adjusted(-0.01, -0.01, 0.01, 0.01).intersects(keep)) {
        shown.addPolygon(dash);
        if (++dashes % kDashesPerPath == 0) {
          p.drawPath(shown);
          shown.clear();
        }
      }
      dash.clear();
    };
    if (on) dash << prev;
    for (int k = first + 1; k < end; ++k) {
      const QPointF next = curveAt(s, k, n);
      const qreal length = QLineF(prev, next).length();
      while (toggle <= at + length) {
        const QPointF q = length > 0 ? prev + (next - prev) * ((toggle - at) / length) : prev;
        dash << q;
        if (on) close();
        toggle += on ? kWeakDash[1] : kWeakDash[0];
        on = !on;
      }
      if (on) dash << next;
      at += length;
      prev = next;
    }
    close();
  }
  p.drawPath(shown);
  if (head) widgets::czHead(p, s.tip, s.dir, QBrush(c.to), kLinkHeadLength, kLinkHeadWidth);
}

QRectF EdgePainter::lineBounds(const Cached& c, const QRectF& area) {
  const EdgeShape& s = c.shape;
  const auto [first, end] =
      pointRange(s, c.segments, area.top() - kMaxSegment, area.bottom() + kMaxSegment);
  if (end - first < 2) return QRectF();
  qreal left = std::numeric_limits<qreal>::max(), right = -left, top = left, bottom = -left;
  for (int k = first; k < end; ++k) {
    const QPointF q = curveAt(s, k, c.segments);
    left = std::min(left, q.x());
    right = std::max(right, q.x());
    top = std::min(top, q.y());
    bottom = std::max(bottom, q.y());
  }
  const qreal pad = s.width;
  return QRectF(QPointF(left, top), QPointF(right, bottom)).adjusted(-pad, -pad, pad, pad);
}

void EdgePainter::paintLabel(QPainter& p, const Cached& c, const QRectF& at) const {
  QColor bg = in_.labelBackground;
  bg.setAlphaF(float(kLabelBgAlpha));
  QPainterPath box;
  box.addRoundedRect(at, kLinkLabelCornerRadius, kLinkLabelCornerRadius);
  p.fillPath(box, bg);
  labels_[size_t(c.label)].layout.paint(
      p, at.topLeft() + QPointF(kLinkLabelPaddingX, kLinkLabelPaddingY));
}

void EdgePainter::paint(QPainter& p, const QRectF& exposed, double t,
                        const std::optional<QRectF>& shown) const {
  if (!in_.view) return;
  const qreal dpr = widgets::paintRatio(p);
  // A frame of many links is not waited for: it comes in tiles drawn in the background, and
  // a fade over it goes straight to its end.
  if (tiles_ && inBackground(exposed)) {
    fade_.reset();
    if (!planned()) {
      prepare();
      if (!planned()) return;  // the links come when the worker has made their plan
    }
    // The settled plan is kept while it holds: made anew for every paint, its tens of
    // thousands of entries cost a busy UI thread tens of milliseconds a frame.
    if (!settled_ || settled_->version != version_ || settled_->generation != generation_) {
      std::vector<Drawn> drawn = plan(1);
      settled_ = Settled{version_, generation_, std::move(drawn)};
    }
    paintTiles(p, exposed, shown.value_or(exposed), settled_->drawn, dpr);
    paintLabels(p, exposed, settled_->drawn);
    return;
  }
  if (t >= 1) fade_.reset();  // settled: the bands of the last fade are of no more use
  const QRect target = exposed.toAlignedRect();
  // The plan (and with it the label layouts and the callbacks behind them) is made here on
  // the UI thread, before any worker starts.
  const std::vector<Drawn> drawn = plan(t);
  // A frame's links are drawn off screen on a worker (see onPoolWorkers), its labels then
  // here, and the whole laid on in one blit; a tall area (a whole board) goes in strips, so
  // the off-screen image stays small.
  for (int top = target.top(); top <= target.bottom(); top += kFrameStrip) {
    const QRect strip(target.left(), top, target.width(),
                      std::min(kFrameStrip, target.bottom() + 1 - top));
    const FadeBands* fb =
        t < 1 ? &fadeBands(dpr, QRectF(strip).translated(0, -kOriginDown)) : nullptr;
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

void EdgePainter::drawInBackground(std::function<void(const QRectF&)> ready) {
  tiles_ = std::make_shared<Tiles>();
  tiles_->ready = std::move(ready);
}

bool EdgePainter::inBackground(const QRectF&) const {
  // By the board's links, not the area's: a few long weak links can cost as much as many
  // short ones, and a large board is what scrolls.
  return in_.view && in_.view->edges().size() > size_t(kBackgroundFrom);
}

int EdgePainter::pendingTiles() const {
  if (!tiles_) return 0;
  int pending = 0;
  for (const auto& [index, tile] : tiles_->tiles) pending += tile.image.isNull() ? 1 : 0;
  return pending;
}

QImage EdgePainter::drawTile(const std::vector<std::pair<Cached, double>>& links, const QRect& rect,
                             qreal dpr, const std::atomic<bool>& cancelled) {
  if (cancelled) return {};
  QImage image((QSizeF(rect.size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(dpr);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(-rect.topLeft() + QPointF(0, kOriginDown));
  const QRectF area = QRectF(rect).translated(0, -kOriginDown);
  size_t drawn = 0;
  for (const auto& [c, alpha] : links) {
    if (++drawn % kLinksBetweenChecks == 0 && cancelled) return {};
    p.setOpacity(alpha);
    stroke(p, c, area);
  }
  return image;
}

void EdgePainter::queueTile(const std::shared_ptr<Tiles>& tiles, Tiles::Queued job) {
  {
    const std::lock_guard lock(tiles->queueMutex);
    tiles->queued.push_back(std::move(job));
  }
  startTiles(tiles);
}

void EdgePainter::startTiles(const std::shared_ptr<Tiles>& tiles) {
  QThreadPool* pool = QThreadPool::globalInstance();
  const int most = std::clamp(pool->maxThreadCount() - kWorkersLeftToQt, 1, kMostTilesAtOnce);
  const std::lock_guard lock(tiles->queueMutex);
  // Dropped tiles leave the queue unstarted (each holds its links' copies).
  std::erase_if(tiles->queued, [](const Tiles::Queued& q) { return bool(*q.cancelled); });
  while (tiles->running < most && !tiles->queued.empty()) {
    std::function<void()> job = std::move(tiles->queued.back().job);
    tiles->queued.pop_back();
    ++tiles->running;
    pool->start([owner = std::weak_ptr<Tiles>(tiles), job = std::move(job)] {
      job();
      const std::shared_ptr<Tiles> tiles = owner.lock();
      if (!tiles) return;
      {
        const std::lock_guard lock(tiles->queueMutex);
        --tiles->running;
      }
      startTiles(tiles);
    });
  }
}

void EdgePainter::paintTiles(QPainter& p, const QRectF& exposed, const QRectF& shown,
                             const std::vector<Drawn>& drawn, qreal dpr) const {
  Tiles& tiles = *tiles_;
  if (tiles.generation != generation_ || tiles.dpr != dpr || tiles.width != in_.boardWidth) {
    for (auto& [index, tile] : tiles.tiles) *tile.cancelled = true;
    tiles.tiles.clear();
    tiles.generation = generation_;
    tiles.dpr = dpr;
    tiles.width = in_.boardWidth;
  }
  const auto tileOf = [](qreal y) { return int(std::floor(y / kTile)); };
  const int first = tileOf(exposed.top()), last = tileOf(exposed.bottom() - 0.001);
  // Scrolled away: a tile still being drawn goes at once (a drag of the scroll bar passes
  // dozens, each seconds of work on a board of many long links, ahead of those where it
  // stops), drawn ones once there are many. Kept by what is on screen, not by this frame's
  // area: a small frame (a card fading in) would drop a tile on screen still being drawn, and
  // nothing would ask for it again.
  const QRectF keep = shown.united(exposed);
  const int keepFirst = tileOf(keep.top()) - 1, keepLast = tileOf(keep.bottom() - 0.001) + 1;
  const bool many = tiles.tiles.size() > kMaxTiles;
  for (auto it = tiles.tiles.begin(); it != tiles.tiles.end();) {
    if ((it->first >= keepFirst && it->first <= keepLast) ||
        (!many && !it->second.image.isNull())) {
      ++it;
      continue;
    }
    *it->second.cancelled = true;
    it = tiles.tiles.erase(it);
  }
  const int width = int(std::ceil(in_.boardWidth)) + 1;
  for (int k = first; k <= last; ++k) {
    const QRect rect(0, k * int(kTile), width, int(kTile));
    auto it = tiles.tiles.find(k);
    if (it == tiles.tiles.end()) {
      it = tiles.tiles.emplace(k, Tile{}).first;
      // Crosses: copies of the links that meet the tile (plain geometry and colours) and
      // their opacities in; the tile's image out, handed back to this thread by a queued
      // call that finds the tiles (if they still stand) through a weak reference. The
      // worker draws geometry only, no text.
      std::vector<std::pair<Cached, double>> links;
      const QRectF area = QRectF(rect).translated(0, -kOriginDown);
      for (const Drawn& d : drawn) {
        const Cached& c = *cache_[size_t(d.edge)];
        if (c.bounds.intersects(area)) links.emplace_back(c, d.alpha);
      }
      std::weak_ptr<Tiles> owner = tiles_;
      queueTile(tiles_, {it->second.cancelled,
                         [links = std::move(links), rect, dpr, owner, k, generation = generation_,
                          cancelled = it->second.cancelled] {
                           QImage image = drawTile(links, rect, dpr, *cancelled);
                           if (image.isNull()) return;  // dropped meanwhile
                           QCoreApplication* app = QCoreApplication::instance();
                           if (!app) return;  // shutting down
                           QMetaObject::invokeMethod(
                               app,
                               [owner, k, generation, rect, image = std::move(image)]() mutable {
                                 const std::shared_ptr<Tiles> tiles = owner.lock();
                                 if (!tiles || tiles->generation != generation) return;
                                 const auto it = tiles->tiles.find(k);
                                 if (it == tiles->tiles.end() || !it->second.image.isNull()) return;
                                 it->second.image = std::move(image);
                                 if (tiles->ready) tiles->ready(QRectF(rect));
                               },
                               Qt::QueuedConnection);
                         }});
    }
    const QImage& image = it->second.image;
    if (image.isNull()) continue;
    const QRectF shown = QRectF(rect) & exposed;
    if (shown.isEmpty()) continue;
    // In strips of a few dozen pixel rows: the raster engine hands a blit of more rows to Qt's
    // pool in pieces and waits for them, which on a busy machine is a wait for the scheduler
    // per piece; a strip it blends itself.
    for (qreal y = shown.top(); y < shown.bottom(); y += kBlitRows) {
      const QRectF part(shown.left(), y, shown.width(), std::min(kBlitRows, shown.bottom() - y));
      p.drawImage(part, image, QRectF((part.topLeft() - rect.topLeft()) * dpr, part.size() * dpr));
    }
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
void EdgePainter::paintLabels(QPainter& p, const QRectF& exposed,
                              const std::vector<Drawn>& drawn) const {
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
  band.still = QImage(QSizeF(width * fb.dpr, kFadeBand * fb.dpr).toSize(),
                      QImage::Format_ARGB32_Premultiplied);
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
    QRectF line = lineBounds(*c, area);
    if (!line.isNull()) line.adjust(-grow, -grow, grow, grow);
    const qreal reach = kLinkHeadLength + kLinkHeadWidth;
    const QRectF head(c->shape.tip - QPointF(reach, reach), QSizeF(2 * reach, 2 * reach));
    for (const bool isLine : {true, false}) {
      const QRectF shown = isLine ? line : head;
      if (shown.isNull() || !shown.intersects(area)) continue;
      // Whole device pixels, so laying the piece on moves no pixel.
      const QRect px = QRectF(shown.topLeft() * fb.dpr, shown.size() * fb.dpr).toAlignedRect() &
                       QRectF(area.topLeft() * fb.dpr, area.size() * fb.dpr).toAlignedRect();
      if (px.isEmpty()) continue;
      FadeBands::Piece piece{int(i),
                             QRectF(QPointF(px.topLeft()) / fb.dpr, QSizeF(px.size()) / fb.dpr),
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
    p.drawImage(shown, band.still,
                QRectF((shown.topLeft() - rect.topLeft()) * dpr, shown.size() * dpr));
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
            p.drawImage(
                shown, piece->image,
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

bool gradArrowDraws(QSizeF size) { return size.height() >= kGradArrowMinHeight; }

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
  p.drawLine(top + QPointF(0, kGradArrowShaftTopInset),
             bottom - QPointF(0, kGradArrowShaftBottomInset));
  widgets::czHead(p, bottom + QPointF(0, 1), QPointF(0, 1), QBrush(to), kGradArrowHeadLength,
                  kGradArrowHeadWidth);
  p.restore();
}

void paintLegendLine(QPainter& p, QSizeF size, int strength, const QColor& color) {
  const qreal width = strength == 3   ? kLegendStrongWidth
                      : strength == 2 ? kLegendMediumWidth
                                      : kLegendWeakWidth;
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
  box.addRoundedRect(QRectF(QPointF(0, 0), size).adjusted(0.5, 0.5, -0.5, -0.5),
                     kLegendSwatchCornerRadius, kLegendSwatchCornerRadius);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  widgets::czStroke(p, box, QPen(color, kLegendSwatchBorderWidth), kIndicatorDash);
  p.restore();
}

}  // namespace causalmap
