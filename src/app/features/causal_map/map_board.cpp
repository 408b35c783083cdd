/*
 * Shows the map in two forms: CzMapBoard places card widgets over one layer of painted links, and
 * CzMapStack puts the levels under each other. On the board, new arguments and theme changes lead
 * to rebuild, which measures the cards, has the view laid out with their heights, hands the result
 * to the link painter and brings the card widgets up to date. A large board with background links
 * splits this: measureSome works in slices, a worker does the layout, and rebuild runs again with
 * the result. One timer drives the fades of links and cards.
 */
#include "app/features/causal_map/map_board.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFuture>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>

#include "app/core/theme.h"
#include "app/data/inputs.h"
#include "app/features/causal_map/causal_map_style.h"
#include "app/features/causal_map/cz_tone_box.h"
#include "app/features/causal_map/label_places.h"
#include "app/l10n/l.h"
#include "app/widgets/cz_draw.h"
#include "app/widgets/delayed_tip.h"
#include "app/widgets/keep_all.h"
#include "app/widgets/styled_text.h"
#include "app/widgets/text_scale.h"
#include "platform/services/clock.h"
#include "platform/services/timer.h"
#include "platform/services/work_pool.h"
#include "platform/ui/accessibility.h"

namespace causalmap {

using namespace metrics;

namespace {

constexpr double kDefaultCardHeight = data::kCardHeight;  // 74: a card not measured
constexpr int kFrameMs = 16;
// How long one turn of the event loop measures cards before it lets the next event in: short,
// so that a turn stays well within a frame on a busy machine too.
constexpr qint64 kMeasureSliceNs = 5'000'000;
// Counts the calls of measureCard over all boards and cards. It is a plain number without a lock,
// so measuring belongs on one thread.
qint64 gMeasurements = 0;

QColor domText(const core::Ql& q, const QString& tone) { return q.dom(tone).text; }

ui::TextStyle titleRowStyle(const QColor& color) {
  ui::TextStyle s;
  s.pixelSize = kTitleSize;
  s.weight = 700;
  s.lineHeight = 1.3;
  s.color = color;
  return s;
}

// One heading centred in its slot, shrunk to fit on one line.
void paintTitleSlot(QPainter& p, const QRectF& slot, const QString& text, const QColor& color) {
  widgets::TextLayout t(
      {{text, titleRowStyle(color)}},
      {.maxLines = 1, .overflow = widgets::Overflow::scaleDown, .align = Qt::AlignHCenter});
  const QSizeF used = t.layout(std::max<qreal>(slot.width(), 0), Qt::LeftToRight);
  t.paint(p, QPointF(slot.left(), slot.top() + (slot.height() - used.height()) / 2));
}

}  // namespace

// With a centre, the columns share the width: 1000 pixels and 5 columns give 200 - 28 = 172.
// Without one, a card takes 27 percent of the width. Both stop at 224.
double czCardWidthOf(const data::MapView& view, double width) {
  const double w = view.center() ? std::floor(width / std::max(view.cols(), 1)) - kCardColumnGap
                                 : std::floor(width * 0.27);
  return std::min(w, kCardMaxWidth);
}

// The order of the tests is the order of precedence. A chain decides alone, so near nodes and the
// filter have no say while one is shown; after it comes the near set, then the filter, which
// spares indicators and the centre. A null set means that no such limit applies.
double czCardOpacity(const data::MapView& view, const data::MapNode& node,
                     const QSet<QString>* chainNodes, data::CzFilter filter,
                     const QSet<QString>* nearNodes) {
  if (chainNodes) return chainNodes->contains(node.id) ? 1 : 0.14;
  if (nearNodes && !nearNodes->contains(node.id)) return 0.45;
  if (filter != data::CzFilter::all && !node.indicator && node.field != filter &&
      view.center() != node.id)
    return 0.45;
  return 1;
}

// The flags come before the tone, so an indicator is named as one whatever its tone. A tone that
// matches none of the three names gets the society label.
QString czToneLabel(const l10n::L& l, const data::MapNode& node) {
  if (node.indicator) return l.czIndicatorFull();
  if (node.policyTone) return l.czTonePolicy();
  if (node.marketTone) return l.czKindMarket();
  if (node.tone == QLatin1String("politics")) return l.cat_politics();
  if (node.tone == QLatin1String("economy")) return l.cat_economy();
  if (node.tone == QLatin1String("international")) return l.cat_international();
  return l.cat_society();
}

double czClampedScale() { return std::min(widgets::textScaleFactor(), 2.0); }

ui::TextStyle CzCardScale::title(const core::Ql& ql, bool isCenter) const {
  ui::TextStyle s;
  s.pixelSize = base * scale;
  s.weight = isCenter ? 800 : 700;
  s.letterSpacing = -0.3;
  s.lineHeight = 1.4;
  s.color = ql.ink;
  return s;
}

ui::TextStyle CzCardScale::meta(const core::Ql& ql) const {
  ui::TextStyle s;
  s.pixelSize = base * 0.82 * scale;
  s.letterSpacing = 0;
  s.lineHeight = 1.5;
  s.tabular = true;
  s.color = ql.muted;
  return s;
}

// Later parts bring their own leading gap, while the mark of a fresh node brings a trailing one,
// so the kind is spaced properly with or without it. In full form heat is shown when above zero;
// otherwise heatW takes its place, again only above zero. Indicators end after the kind.
QList<widgets::Span> CzCardScale::metaSpan(const core::Ql& ql, const l10n::L& l,
                                           const data::MapNode& node, bool isCenter,
                                           bool full) const {
  const ui::TextStyle m = meta(ql);
  const QString two = QStringLiteral("  ");
  QList<widgets::Span> out;
  if (node.fresh) out.append({l.czNewMark() + two, m.withColor(ql.gold).withWeight(800)});
  const QString kind = czToneLabel(l, node);
  out.append({isCenter ? l.czLvCenter() + QStringLiteral(" · ") + kind : kind,
              m.withColor(domText(ql, node.tone)).withWeight(800)});
  if (!node.indicator) {
    if (node.lastDay) out.append({two + *node.lastDay, m.withColor(ql.ink).withWeight(700)});
    if (full && node.heat > 0)
      out.append({two + l.czNewN(node.heat), m});
    else if (node.heatW > 0)
      out.append({two + l.czNew7(node.heatW), m});
  }
  return out;
}

// At base 14 and scale 1 the sides are 13.02 - 2 = 11.02, the top 6.96 and the bottom 8.08. The
// trim is a fixed 2 pixels and does not grow with the scale.
QMarginsF CzCardScale::padding() const {
  const double side = base * scale * 0.93 - kCardPaddingTrim;
  return {side, base * scale * 0.64 - kCardPaddingTrim, side,
          base * scale * 0.72 - kCardPaddingTrim};
}

// Lays both texts out at the width left inside border and padding: a card of 224 at base 14 and
// scale 1 leaves 224 - 4 - 22.04 = 197.96. The layouts are kept in the result, and the card later
// paints them as they are, so texts must have been measured for the width at which they are shown.
// The height is rounded up so that the last line is not cut.
std::shared_ptr<CardTexts> measureCard(const CzCardScale& spec, const core::Ql& ql,
                                       const l10n::L& l, const data::MapNode& node, bool isCenter,
                                       bool full, double cardWidth) {
  ++gMeasurements;
  auto t = std::make_shared<CardTexts>();
  const QMarginsF pad = spec.padding();
  const double border = 2 * CzToneBox::kBorder;
  const double tw = std::max(cardWidth - border - pad.left() - pad.right(), 0.0);
  t->meta = widgets::TextLayout(spec.metaSpan(ql, l, node, isCenter, full), {.maxLines = 1});
  t->title = widgets::TextLayout({{widgets::keepAll(node.title), spec.title(ql, isCenter)}},
                                 {.maxLines = 2});
  const double metaH = t->meta.layout(tw, Qt::LeftToRight).height();
  const double titleH = t->title.layout(tw, Qt::LeftToRight).height();
  t->height = std::ceil(pad.top() + pad.bottom() + border + metaH + spec.gap() + titleH);
  return t;
}

qint64 cardMeasurements() { return gMeasurements; }

// ---------------------------------------------------------------------------------------
// Card

CzMapCard::CzMapCard(data::MapNode node, CzCardScale spec, bool isCenter, bool isSelected,
                     bool full, double opacity, std::function<void()> onTap, QWidget* parent)
    : Themed(parent),
      node_(std::move(node)),
      spec_(spec),
      isCenter_(isCenter),
      isSelected_(isSelected),
      full_(full),
      opacity_(opacity) {
  setOverlayRadius(kCardOverlayRadius);
  setOnTap(std::move(onTap));
  // The height follows from the width through heightForWidth, so a layout may not stretch the card
  // vertically.
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  widgets::DelayedTip::attach(this, kTipDelayMs, [this] { return node_.title; });
  refreshA11y();
}

void CzMapCard::setState(data::MapNode node, bool isCenter, bool isSelected, bool full) {
  // The comparison has to happen before node_ is overwritten. The new node is stored in either
  // case, but the cached texts and the layer are dropped only when something compared here has
  // changed.
  const bool same = node.id == node_.id && node.title == node_.title && isCenter == isCenter_ &&
                    isSelected == isSelected_ && full == full_;
  node_ = std::move(node);
  isCenter_ = isCenter;
  isSelected_ = isSelected;
  full_ = full;
  if (same) return;
  own_.reset();
  ownWidth_ = -1;
  image_ = QImage();
  refreshA11y();
  update();
}

// Texts given here take precedence over the card's own. Null hands the measuring back to textsFor,
// which is how the cards of a large board work, since that board keeps heights and no texts.
void CzMapCard::setTexts(std::shared_ptr<CardTexts> texts) {
  if (texts == given_) return;
  given_ = std::move(texts);
  image_ = QImage();
  update();
}

// For changes that textsFor cannot notice, as it compares nothing but the width.
void CzMapCard::remeasure() {
  own_.reset();
  ownWidth_ = -1;
  image_ = QImage();
  update();
}

void CzMapCard::setKeepImage(bool keep) {
  keepImage_ = keep;
  if (!keep) image_ = QImage();
}

void CzMapCard::setOpacity(double opacity) {
  // image_ stays valid here: the layer is painted at full strength and the opacity is applied when
  // it is drawn, so a fade can reuse it on every frame.
  if (opacity == opacity_) return;
  opacity_ = opacity;
  update();
}

QString CzMapCard::accessibleLabel() const {
  const l10n::L& l = l10n::L::of();
  if (isSelected_ && !node_.indicator) return l.czTapAgain(node_.title);
  if (isCenter_) return l.czCenterA11y(node_.title);
  return node_.title;
}

QString CzMapCard::metaText() const { return textsFor(width()).meta.plainText(); }

void CzMapCard::refreshA11y() {
  setAccessibleName(accessibleLabel());
  setSelected(isSelected_);
}

// Returns the given texts if there are any, otherwise the card's own, measured once per width. The
// reference to the card's own texts lasts until they are dropped or measured for another width, so
// it should not be held on to.
const CardTexts& CzMapCard::textsFor(double width) const {
  if (given_) return *given_;
  if (!own_ || ownWidth_ != width) {
    own_ = measureCard(spec_, core::Ql::of(this), l10n::L::of(), node_, isCenter_, full_, width);
    ownWidth_ = width;
  }
  return *own_;
}

int CzMapCard::heightForWidth(int width) const { return int(std::ceil(textsFor(width).height)); }

QSize CzMapCard::sizeHint() const {
  const int w = width() > 0 ? width() : kCardFallbackWidth;
  return {w, heightForWidth(w)};
}

void CzMapCard::resizeEvent(QResizeEvent* e) {
  Themed::resizeEvent(e);
  image_ = QImage();
  update();
}

void CzMapCard::themeChanged() {
  // The measured texts carry their colours, so a new theme needs them made again even though the
  // width is the same.
  own_.reset();
  ownWidth_ = -1;
  image_ = QImage();
  Themed::themeChanged();
}

void CzMapCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (opacity_ < 1) {
    // The whole card shows at its opacity: drawn into a layer first, so the tint does not
    // show through the texts. Not an effect: that renders the card off screen on every frame
    // of a fade, where this keeps the layer while the fade runs.
    const qreal dpr = widgets::paintRatio(p);
    QImage layer = image_;
    // The kept layer is of use only at the pixel ratio it was made for; on a screen with another
    // ratio it is painted anew.
    if (layer.isNull() || layer.devicePixelRatio() != dpr) {
      layer = QImage((QSizeF(size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
      layer.setDevicePixelRatio(dpr);
      layer.fill(Qt::transparent);
      QPainter lp(&layer);
      lp.setRenderHint(QPainter::Antialiasing);
      paintLook(lp);
      lp.end();
      if (keepImage_) image_ = layer;
    }
    p.setOpacity(opacity_);
    p.drawImage(QPointF(0, 0), layer);
  } else {
    paintLook(p);
  }
  // Painted outside the layer, after the opacity was applied to the card's look.
  paintOverlay(p);
}

void CzMapCard::paintLook(QPainter& p) const {
  const core::Ql q = ql();
  const QRectF r = QRectF(rect());
  CzToneBox::paintLook(p, r, q, node_.tone, node_.indicator, isSelected_, isCenter_);
  // textsFor comes before the sizes are read, because it may have to lay the texts out first. The
  // two texts are then centred as one block: with 60 pixels of room and 50 of content, the title
  // line group starts 5 down.
  const CardTexts& t = textsFor(width());
  const QMarginsF inner = spec_.padding() + QMarginsF(CzToneBox::kBorder, CzToneBox::kBorder,
                                                      CzToneBox::kBorder, CzToneBox::kBorder);
  const QRectF box = r.marginsRemoved(inner);
  const double metaH = t.meta.size().height(), titleH = t.title.size().height();
  const double content = metaH + spec_.gap() + titleH;
  const double top = box.top() + (box.height() - content) / 2;
  t.meta.paint(p, QPointF(box.left(), top));
  t.title.paint(p, QPointF(box.left(), top + metaH + spec_.gap()));
}

// ---------------------------------------------------------------------------------------
// Board

namespace {

// The widget's rectangle clipped by every ancestor up to its window, in its own coordinates:
// what of it can be on screen. Empty for a widget in no window.
QRect clippedByAncestors(const QWidget* widget) {
  // offset adds up the positions on the way, so each ancestor's rectangle can be moved back into
  // the widget's coordinates. A board at y = -500 in a view 800 high ends up with rows 500 to
  // 1300, less whatever the further ancestors cut off.
  QRect shown = widget->rect();
  QPoint offset;
  const QWidget* w = widget;
  for (; w->parentWidget() && !w->isWindow(); w = w->parentWidget()) {
    offset += w->pos();
    shown &= w->parentWidget()->rect().translated(-offset);
  }
  return w->isWindow() ? shown : QRect();
}

class LinkLayer : public QWidget {
 public:
  LinkLayer(const CzMapBoard* board, QWidget* parent) : QWidget(parent), board_(board) {
    // The layer covers the whole board, so without this it would take the mouse moves that the
    // board reads for its link tips.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    ui::setAccessibleHidden(this);
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    QPainter p(this);
    board_->painter().paint(p, QRectF(e->rect()), board_->fade(), QRectF(clippedByAncestors(this)));
  }

 private:
  const CzMapBoard* board_;
};

}  // namespace

CzMapBoard::CzMapBoard(BoardArgs args, QWidget* parent) : Themed(parent), args_(std::move(args)) {
  setLayoutDirection(Qt::LeftToRight);
  layer_ = new LinkLayer(this, this);
  // A frame of many links comes from tiles drawn in the background, each shown as it comes.
  if (args_.linksInBackground) {
    // The callback holds a guarded pointer, as a tile may be finished after the layer is gone. The
    // area is rounded outwards so that its edge pixels are repainted too.
    painter_.drawInBackground([layer = QPointer<QWidget>(layer_)](const QRectF& area) {
      if (layer) layer->update(area.toAlignedRect());
    });
  }
  // Link tips need moves without a pressed button.
  setMouseTracking(true);
  linkTip_ = new widgets::DelayedTip(this, CzMapCard::kTipDelayMs);
  rebuild();
}

CzMapBoard::~CzMapBoard() = default;

// A missing set and an empty one count as different. Once the sizes match, finding every key of b
// in a is enough.
bool CzMapBoard::sameSet(const KeySet& a, const KeySet& b) {
  if (a == b) return true;
  if (!a || !b) return false;
  if (a->size() != b->size()) return false;
  for (const QString& k : *b)
    if (!a->contains(k)) return false;
  return true;
}

void CzMapBoard::setArgs(BoardArgs args) {
  BoardArgs old = std::move(args_);
  args_ = std::move(args);
  const bool sameView = old.view == args_.view;
  if (!(old.selected == args_.selected && sameView && sameSet(old.near, args_.near))) {
    // The old chain has to be saved before updateChain replaces it, since the painter fades from
    // the previous sets to the new ones. With a new view the old keys mean nothing, so the fade
    // has no earlier chain and takes the new near set for both ends.
    prevChainEdges_ = sameView ? chainEdges_ : nullptr;
    prevNear_ = sameView ? old.near : args_.near;
    updateChain();
    // No fade without motion time or a clock, nor across a change of view.
    if (widgets::czMotion().count() <= 0 || !sameView || !args_.clock) {
      linkFade_ = false;
    } else {
      linkFade_ = true;
      linkStart_ = args_.clock->nowMicros();
      ensureTimer();
    }
  }
  rebuild();
}

void CzMapBoard::updateChain() {
  // The chain is worked out again only for another view or selection; chainSet_ lets the first
  // call through. A selection that the view does not contain leaves the board without a chain.
  if (chainSet_ && args_.view == chainView_ && args_.selected == chainSelected_) return;
  chainSet_ = true;
  ++chains_;
  chainView_ = args_.view;
  chainSelected_ = args_.selected;
  if (!args_.view || !args_.selected || !args_.view->byId(*args_.selected)) {
    chainEdges_ = nullptr;
    chainNodes_.reset();
    return;
  }
  const data::EdgeChain c = args_.view->chain(*args_.selected);
  chainEdges_ = keySet(c.edgeKeys);
  chainNodes_ = QSet<QString>(c.nodeIds.begin(), c.nodeIds.end());
}

// Holds what the measured texts depend on besides the view. The ink colour is part of it because
// the texts carry their colours, so a theme with another ink leads to a new measuring.
QString CzMapBoard::measureKey(double scale) const {
  return QStringLiteral("%1|%2|%3|%4|%5")
      .arg(args_.width)
      .arg(scale)
      .arg(l10n::L::of().localeName(), QApplication::font().toString())
      .arg(ql().ink.rgba());
}

// Time since the start as a share of the motion time: 100 ms into a motion of 200 ms gives 0.5.
// With no fade running the answer is 1, the settled state. cardProgress does the same for the
// cards with its own flag and start.
double CzMapBoard::fade() const {
  if (!linkFade_) return 1;
  const double ms = widgets::czMotion().count();
  if (ms <= 0) return 1;
  return std::clamp(double(args_.clock->nowMicros() - linkStart_) / 1000.0 / ms, 0.0, 1.0);
}

double CzMapBoard::cardProgress() const {
  if (!cardFade_) return 1;
  const double ms = widgets::czMotion().count();
  if (ms <= 0) return 1;
  return std::clamp(double(args_.clock->nowMicros() - cardStart_) / 1000.0 / ms, 0.0, 1.0);
}

void CzMapBoard::ensureTimer() {
  if (timer_) return;
  timer_ = args_.clock->repeating(kFrameMs, [this] { tick(); });
}

// Both shares are read once at the top and the flags are cleared only after they were used, so the
// last tick still brings every card to its exact target. A card going from 0.45 to 1 stands at
// 0.725 halfway. When both fades are over, the timer and the cards' layers are let go.
void CzMapBoard::tick() {
  const double t = fade();
  const double c = cardProgress();
  if (linkFade_) layer_->update();
  if (cardFade_) {
    for (auto it = cardOpacity_.cbegin(); it != cardOpacity_.cend(); ++it) {
      if (CzMapCard* card = cards_.value(it.key()))
        card->setOpacity(it->first + (it->second - it->first) * c);
    }
  }
  if (t >= 1) linkFade_ = false;
  if (c >= 1) cardFade_ = false;
  if (!linkFade_ && !cardFade_) {
    timer_.reset();
    keepCardImages(false);
  }
}

void CzMapBoard::keepCardImages(bool keep) {
  for (CzMapCard* c : std::as_const(cards_)) c->setKeepImage(keep);
}

void CzMapBoard::themeChanged() {
  rebuild();
  layer_->update();
  for (CzMapCard* c : std::as_const(cards_)) c->update();
}

// x is a percentage of the board's width and y the card's middle. On a board 1000 wide with cards
// of 172, a node at x 50 and y 100 with height 74 gets left 500 - 86 = 414 and top 100 + 4 - 37 =
// 67.
QRect CzMapBoard::cardGeometry(const data::MapNode& n) const {
  const double h = heights_.value(n.id, kDefaultCardHeight);
  const double left = n.x / 100 * args_.width - cardWidth_ / 2;
  const double top = n.y + kBoardOriginDown - h / 2;
  return QRectF(left, top, cardWidth_, h).toRect();
}

// Gives the middle of the topmost card, the leftmost of those at the same height. It goes by the
// layout and not by the widgets, so the card may not have been made yet.
std::optional<QPoint> CzMapBoard::firstCard() const {
  if (!laid_) return std::nullopt;
  std::optional<QRect> best;
  for (const data::MapNode& n : laid_->nodes()) {
    const QRect g = cardGeometry(n);
    if (!best || g.top() < best->top() || (g.top() == best->top() && g.left() < best->left()))
      best = g;
  }
  if (!best) return std::nullopt;
  return best->center();
}

QString CzMapBoard::linkTextAt(QPointF at) const {
  const std::optional<size_t> i =
      linkAt(painter_, at - QPointF(0, EdgePainter::kOriginDown), kLinkPointerReach);
  if (!i || !painter_.inputs().labelOf) return {};
  const auto spans = painter_.inputs().labelOf(painter_.inputs().view->edges()[*i]);
  QString text;
  if (spans)
    for (const widgets::Span& s : *spans) text += s.text;
  return text;
}

bool CzMapBoard::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::MouseMove:
      // Moves over a card come up here too; a link under a card is not what the pointer reads.
      if (auto* m = static_cast<QMouseEvent*>(e); linkTip_) {
        const QWidget* under = childAt(m->position().toPoint());
        const QString text = under && under != layer_ ? QString() : linkTextAt(m->position());
        if (text.isEmpty())
          linkTip_->leave();
        else
          linkTip_->hover(text, m->globalPosition().toPoint());
      }
      break;
    case QEvent::Leave:
    case QEvent::Hide:
      if (linkTip_) linkTip_->leave();
      break;
    case QEvent::Show:
      watchAncestors();  // an ancestor may have found its own parent since
      if (cardsOnDemand()) ensureCards(wantedArea());
      break;
    case QEvent::Move:
      if (cardsOnDemand()) ensureCards(wantedArea());
      break;
    case QEvent::ParentChange:
      watchAncestors();
      break;
    default:
      break;
  }
  // The base class gets each event as well, including those acted on above.
  return Themed::event(e);
}

// Brings the whole board in line with args_. It may be called at any time and skips the measuring
// when view and key are unchanged, so a new selection or filter costs no new layout. The steps
// build on each other: heights, layout, board size, card rectangles, painter inputs, card widgets
// and last the opacities.
void CzMapBoard::rebuild() {
  updateChain();
  const data::MapViewPtr& view = args_.view;
  const core::Ql q = ql();
  const l10n::L& l = l10n::L::of();
  const double scale = czClampedScale();
  const CzCardScale spec{kBoardCardTitleSize, scale};
  if (!view) {
    setFixedSize(int(std::ceil(args_.width)), int(kBoardExtraHeight));
    return;
  }
  const double cardWidth = czCardWidthOf(*view, args_.width);
  const QString key = measureKey(scale);
  if (view != measuredView_ || key != measureKey_ || !laid_) {
    if (args_.linksInBackground && view->nodes().size() > size_t(kMeasureAtOnceUpTo)) {
      // The board keeps its last look (none before its first view) until the new one is
      // measured and laid out: emptied meanwhile, a page's scroll bar would come and go
      // with it, changing the width, which starts the measuring again.
      if (!laid_) setFixedSize(int(std::ceil(args_.width)), int(kBoardExtraHeight));
      // A job already running for the same view and key goes on undisturbed; otherwise each
      // rebuild in the meantime would start it from the beginning. The job number lets callbacks
      // of a replaced job see that they are out of date.
      if (!measuring_ || measuring_->view != view || measuring_->key != key) {
        measuring_ = std::make_unique<Measuring>();
        measuring_->job = ++measureJobs_;
        measuring_->view = view;
        measuring_->key = key;
        measuring_->cardWidth = cardWidth;
        measuring_->heights.reserve(qsizetype(view->nodes().size()));
        QTimer::singleShot(0, this, [this, job = measuring_->job] {
          if (measuringJob(job)) measureSome();
        });
      }
      // laid_, the painter's inputs and the cards stay as they are until the job calls rebuild
      // again.
      return;
    }
    // Reached when this look is measured right here, so a job still running for another one is
    // dropped.
    measuring_.reset();
    ++measurements_;
    texts_.clear();
    heights_.clear();
    const bool full = !view->center();
    for (const data::MapNode& n : view->nodes()) {
      auto texts = measureCard(spec, q, l, n, view->center() == n.id, full, cardWidth);
      heights_.insert(n.id, texts->height);
      texts_.insert(n.id, std::move(texts));
    }
    laid_ = view->laidOut([this](const data::MapNode& n) -> std::optional<double> {
      if (const auto t = texts_.value(n.id)) return t->height;
      return std::nullopt;
    });
    measuredView_ = view;
    measureKey_ = key;
  }
  cardWidth_ = cardWidth;
  const int w = int(std::ceil(args_.width));
  setFixedSize(w, int(std::ceil(laid_->height() + kBoardExtraHeight)));
  layer_->setGeometry(0, 0, w, height());

  EdgeLayerInputs in;
  in.view = laid_;
  in.boardWidth = args_.width;
  in.cardWidth = cardWidth_;
  in.chain = chainEdges_;
  in.prevChain = prevChainEdges_;
  in.near = args_.near;
  in.prevNear = prevNear_;
  in.colorOf = [q](const data::MapNode& n) { return q.dom(n.tone).text; };
  in.labelOf = [q, &l, scale](const data::MapEdge& e) { return edgeLabel(l, q, scale, e); };
  in.labelBackground = q.surface;
  cardRects_.clear();
  cardRects_.reserve(laid_->nodes().size());
  // One rectangle per node in the order of laid_->nodes(); the card loop below and ensureCards
  // look them up by that index.
  for (const data::MapNode& n : laid_->nodes()) cardRects_.push_back(cardGeometry(n));
  in.cardBoxes.reserve(cardRects_.size());
  for (const QRect& r : cardRects_)
    in.cardBoxes.push_back(QRectF(r).translated(0, -EdgePainter::kOriginDown));
  // The two functions handed over are new on each call and cannot be compared. The key tells
  // instead whether the look changed, with the theme added because two themes could share an ink
  // colour.
  in.styleKey = key + QLatin1Char('|') + QString::number(int(q.theme));
  // The old inputs are copied before setInputs replaces them; without the copy there would be
  // nothing to compare with and no way to spare the repaint.
  const EdgeLayerInputs old = painter_.inputs();
  painter_.setInputs(std::move(in));
  if (painter_.differsFrom(old) || old.styleKey != painter_.inputs().styleKey) layer_->update();

  // Cards, kept by node id; gone ones are hidden now and deleted later (a tap may be
  // running in one of them). On a board of many cards, new widgets only near the shown part.
  nearNodes_.reset();
  if (args_.near) {
    const QStringList lit = view->lit(*args_.near);
    nearNodes_ = QSet<QString>(lit.begin(), lit.end());
  }
  // The area counts as covered from here on, because the loop below makes the missing cards in it.
  // Without on-demand cards it stays empty.
  madeFor_ = QRect();
  const bool onDemand = cardsOnDemand();
  const QRect wanted = onDemand ? wantedArea() : QRect();
  if (onDemand) madeFor_ = wanted;
  QSet<QString> present;
  size_t index = 0;
  const bool full = !view->center();
  const bool animate = widgets::czMotion().count() > 0 && args_.clock;
  bool opacityMoved = false;
  const double c = cardProgress();
  for (const data::MapNode& n : laid_->nodes()) {
    CzMapCard* card = cards_.value(n.id);
    const QRect& rect = cardRects_[index++];
    // Only cards that do not exist yet are skipped. One made earlier stays and is updated even
    // when it is far from the shown part.
    if (!card && onDemand && !rect.intersects(wanted)) continue;
    present.insert(n.id);
    const double target = targetOpacity(n);
    if (!card) {
      card = makeCard(n, target);
    } else {
      card->setState(n, view->center() == n.id, args_.selected == n.id, full);
      auto& [from, to] = cardOpacity_[n.id];
      if (to != target) {
        // A change during a fade starts from the present value: on the way from 1 to 0.45 at c =
        // 0.4 the card stands at 0.78, and the new fade leaves from there.
        from = from + (to - from) * c;  // from where it stands now
        to = target;
        opacityMoved = true;
      }
      card->setTexts(texts_.value(n.id));
      card->setGeometry(rect);
      card->show();
    }
    // Raising each card in turn gives them the stacking order of the nodes, whatever order they
    // were made in.
    if (!onDemand) card->raise();
  }
  // Drops the cards of nodes that are no longer in the layout, together with their opacities, so
  // that an id that returns starts afresh.
  for (auto it = cards_.begin(); it != cards_.end();) {
    if (present.contains(it.key())) {
      ++it;
      continue;
    }
    it.value()->hide();
    it.value()->deleteLater();
    cardOpacity_.remove(it.key());
    it = cards_.erase(it);
  }
  if (opacityMoved) {
    if (animate) {
      // Every card that moves starts now; those already settled keep their value.
      for (auto it = cardOpacity_.begin(); it != cardOpacity_.end(); ++it) {
        // All cards share one start time, so restarting the clock would throw those still on their
        // way back to their old start. Taking each card's present opacity as its start prevents
        // that.
        if (CzMapCard* card = cards_.value(it.key())) it->first = card->opacity();
      }
      cardFade_ = true;
      cardStart_ = args_.clock->nowMicros();
      ensureTimer();
    } else {
      for (auto it = cardOpacity_.begin(); it != cardOpacity_.end(); ++it) it->first = it->second;
    }
  }
  // With no fade running there is no tick to set the opacities, so they are set here.
  if (!cardFade_) {
    for (auto it = cardOpacity_.cbegin(); it != cardOpacity_.cend(); ++it)
      if (CzMapCard* card = cards_.value(it.key())) card->setOpacity(it->second);
  }
  // Both fades count, as a card below full opacity may be repainted along with the links above or
  // beneath it.
  keepCardImages(linkFade_ || cardFade_);
}

// Measures cards until the slice is used up and then queues itself again. The clock is read after
// a card is done, so each turn gets at least one further even when a single card takes longer than
// the slice. m.next remembers the place between turns.
void CzMapBoard::measureSome() {
  Measuring& m = *measuring_;
  const std::vector<data::MapNode>& nodes = m.view->nodes();
  const core::Ql q = ql();
  const l10n::L& l = l10n::L::of();
  const CzCardScale spec{kBoardCardTitleSize, czClampedScale()};
  const bool full = !m.view->center();
  // Only the heights are kept: the texts of thousands of cards took tens of megabytes, and
  // making each card's texts right after the last one's were freed keeps the allocator on
  // the same few blocks (the heap grown by every card's texts made each slice cost several
  // times its budget). A card near the shown part measures itself again when it is made.
  QElapsedTimer slice;
  slice.start();
  while (m.next < nodes.size()) {
    const data::MapNode& n = nodes[m.next++];
    m.heights.insert(
        n.id, measureCard(spec, q, l, n, m.view->center() == n.id, full, m.cardWidth)->height);
    if (slice.nsecsElapsed() >= kMeasureSliceNs) break;
  }
  if (m.next < nodes.size()) {
    QTimer::singleShot(0, this, [this, job = m.job] {
      if (measuringJob(job)) measureSome();
    });
    return;
  }
  ++measurements_;
  // Laying out thousands of cards is pure arithmetic: on a worker. Crosses: the view
  // (immutable, held by the job) and a copy of the cards' heights (plain numbers, shared and
  // only read from now on) in; the laid-out view (plain data no one else holds yet) out.
  QtConcurrent::run(services::workPool(), [view = m.view, heights = m.heights] {
    return view->laidOut([&heights](const data::MapNode& n) -> std::optional<double> {
      const auto it = heights.constFind(n.id);
      if (it == heights.cend()) return std::nullopt;
      return *it;
    });
  }).then(this, [this, job = m.job](data::MapViewPtr laid) {
    // A newer view or look started meanwhile: this layout is of no use.
    if (!measuringJob(job)) return;
    // The texts belong to the old layout and are not replaced: the cards get null from texts_ and
    // measure themselves.
    texts_.clear();
    heights_ = std::move(measuring_->heights);
    for (CzMapCard* card : std::as_const(cards_)) card->remeasure();
    measuredView_ = measuring_->view;
    measureKey_ = measuring_->key;
    laid_ = std::move(laid);
    // What is needed from the job has been taken out by now. It has to be gone before rebuild,
    // whose outcome is read from measuring_: if width, font or view changed meanwhile, rebuild
    // starts a new job, and onPlaced waits for that one.
    measuring_.reset();
    rebuild();
    if (!measuring_ && args_.onPlaced) args_.onPlaced();
  });
}

bool CzMapBoard::cardsOnDemand() const {
  // The share picture renders the whole board at once: every card a widget there.
  return args_.linksInBackground && laid_ && laid_->nodes().size() > size_t(kAllCardsUpTo);
}

double CzMapBoard::targetOpacity(const data::MapNode& n) const {
  return czCardOpacity(*args_.view, n, chainNodes(), args_.filter,
                       nearNodes_ ? &*nearNodes_ : nullptr);
}

// Makes the widget for one node, with both ends of its opacity equal, so a card made during a fade
// appears at its target and does not fade in.
CzMapCard* CzMapBoard::makeCard(const data::MapNode& n, double opacity) {
  const data::MapView& view = *args_.view;
  const QString id = n.id;
  auto* card = new CzMapCard(
      n, CzCardScale{kBoardCardTitleSize, czClampedScale()}, view.center() == id,
      args_.selected == id, !view.center(), opacity,
      [this, id] {
        // onTap is read from args_ at the moment of the tap, so a handler set later through
        // setArgs also reaches cards made before.
        if (args_.onTap) args_.onTap(id);
      },
      this);
  cards_.insert(id, card);
  cardOpacity_.insert(id, {opacity, opacity});
  card->setTexts(texts_.value(id));
  card->setGeometry(cardGeometry(n));
  card->setKeepImage(linkFade_ || cardFade_);
  card->show();
  return card;
}

// Adds the missing cards in the area and removes none. While scrolling stays inside the area
// covered last, the call ends at the first line, which keeps it cheap enough to run on every move.
void CzMapBoard::ensureCards(const QRect& area) {
  if (!laid_ || !args_.view || area.isEmpty() || madeFor_.contains(area)) return;
  madeFor_ = area;
  const std::vector<data::MapNode>& nodes = laid_->nodes();
  for (size_t i = 0; i < nodes.size() && i < cardRects_.size(); ++i) {
    const data::MapNode& n = nodes[i];
    if (!cardRects_[i].intersects(area) || cards_.contains(n.id)) continue;
    const auto it = cardOpacity_.constFind(n.id);
    makeCard(n, it != cardOpacity_.cend() ? it->second : targetOpacity(n));
  }
}

// The shown part plus a margin of its own height, at least 400, above and below, over the full
// width. With 800 rows shown from 1000 on, the area runs from 200 for 2400 rows. When nothing can
// be shown yet, or the board is itself a window, the first screen height stands in for the shown
// part.
QRect CzMapBoard::wantedArea() const {
  QRect shown = clippedByAncestors(this);
  const QScreen* screen = this->screen();
  const int screenHeight = screen ? screen->geometry().height() : kFallbackScreenHeight;
  if (shown.isEmpty() || isWindow()) shown = QRect(0, 0, width(), screenHeight);
  const int margin = std::max(shown.height(), kMinBuildMargin);
  return QRect(0, shown.top() - margin, width(), shown.height() + 2 * margin);
}

// Listens to every parent up to the window, the same chain that clippedByAncestors walks. The old
// filters come off first, so a changed parent chain leaves none behind; the guarded pointers cover
// ancestors deleted in the meantime.
void CzMapBoard::watchAncestors() {
  for (const QPointer<QWidget>& a : ancestors_)
    if (a) a->removeEventFilter(this);
  ancestors_.clear();
  for (QWidget* a = parentWidget(); a; a = a->parentWidget()) {
    a->installEventFilter(this);
    ancestors_.emplace_back(a);
    if (a->isWindow()) break;
  }
}

bool CzMapBoard::eventFilter(QObject* watched, QEvent* e) {
  // Scrolling moves an ancestor; a resize or a show changes what is on screen too.
  switch (e->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
      if (cardsOnDemand() && isVisible()) ensureCards(wantedArea());
      break;
    case QEvent::ParentChange:
      watchAncestors();
      break;
    default:
      break;
  }
  // The events are only observed; the ancestor still gets them.
  return Themed::eventFilter(watched, e);
}

// ---------------------------------------------------------------------------------------
// Stack

QString CzMapStack::levelTitle(const l10n::L& l, int level) {
  // Levels further than one from the centre share a title on each side, so -2 and -3 read the
  // same.
  if (level < -1) return l.czLvFar1();
  if (level == -1) return l.czLvNear1();
  if (level == 0) return l.czLvCenter();
  if (level == 1) return l.czLvNear2();
  return l.czLvFar2();
}

// Builds the whole column from the arguments once, level by level: an arrow before each level but
// the first, then the heading and its cards. The cards get no texts from here and measure
// themselves at the width the layout gives them.
CzMapStack::CzMapStack(StackArgs args, QWidget* parent) : Themed(parent) {
  setLayoutDirection(Qt::LeftToRight);
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(0);
  if (!args.view) return;
  const data::MapView& view = *args.view;
  const core::Ql q = ql();
  const l10n::L& l = l10n::L::of();
  const CzCardScale spec{kStackCardTitleSize, czClampedScale()};
  std::optional<QSet<QString>> chainNodes;
  if (args.selected && view.byId(*args.selected)) {
    const data::EdgeChain c = view.chain(*args.selected);
    chainNodes = QSet<QString>(c.nodeIds.begin(), c.nodeIds.end());
  }
  // A missing near set goes to lit as an empty one, and the cards are always checked against the
  // result. The board differs here: without a near set it passes none to czCardOpacity.
  const QStringList lit = view.lit(args.near ? *args.near : QSet<QString>());
  const QSet<QString> nearNodes(lit.begin(), lit.end());
  const std::vector<int> levels = view.levels();
  for (size_t i = 0; i < levels.size(); ++i) {
    const int level = levels[i];
    if (i > 0) {
      box->addSpacing(kStackArrowGapAbove);
      auto* arrow = new CzGradArrow(q.muted, q.muted);
      arrow->setFixedSize(kStackArrowWidth, kStackArrowHeight);
      ui::setAccessibleHidden(arrow);
      box->addWidget(arrow, 0, Qt::AlignHCenter);
      box->addSpacing(kStackArrowGapBelow);
    }
    ui::TextStyle hs;
    hs.pixelSize = kStackHeadingSize * spec.scale;
    hs.weight = 700;
    hs.lineHeight = 1.4;
    auto* heading = new widgets::StyledText;
    heading->setBuild([hs, text = levelTitle(l, level), centre = level == 0](const core::Ql& ql) {
      return QList<widgets::Span>{{text, hs.withColor(centre ? ql.ink : ql.muted)}};
    });
    heading->setRole(ui::TapTarget::Role::heading);
    box->addWidget(heading);
    box->addSpacing(kStackHeadingToCardsGap);
    bool first = true;
    for (const data::MapNode& n : view.column(level)) {
      if (!first) box->addSpacing(kStackCardGap);
      first = false;
      const QString id = n.id;
      auto onTap = args.onTap;
      auto* card = new CzMapCard(
          n, spec, view.center() == n.id, args.selected == n.id, false,
          czCardOpacity(view, n, chainNodes ? &*chainNodes : nullptr, args.filter, &nearNodes),
          [onTap, id] {
            if (onTap) onTap(id);
          });
      // The name is how card() finds the widget again, so both have to build it in the same way.
      card->setObjectName(QStringLiteral("cz-card-") + id);
      box->addWidget(card);
    }
  }
}

CzMapCard* CzMapStack::card(const QString& id) const {
  return findChild<CzMapCard*>(QStringLiteral("cz-card-") + id);
}

// ---------------------------------------------------------------------------------------
// Titles

CzTitleRow::CzTitleRow(data::MapViewPtr view, double width, QWidget* parent)
    : Themed(parent), view_(std::move(view)), width_(width) {
  setLayoutDirection(Qt::LeftToRight);
  ui::setAccessibleHidden(this);
  setFixedSize(int(std::ceil(width_)), kTitleRowHeight);
}

void CzTitleRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const core::Ql q = ql();
  for (const Slot& s : titleSlots())
    paintTitleSlot(p, QRectF(s.left, 0, s.width, kTitleRowHeight), s.text,
                   s.strong ? q.ink : q.muted);
}

// Places one heading per side that occurs in the view, ordered by x; the last node of a side sets
// its position. With three sides on 900 pixels a slot is 300 - 8 = 292 wide, and a side at x 50
// starts at 450 - 146 = 304. Near an edge the slot is pushed back inside.
std::vector<CzTitleRow::Slot> CzSideTitles::titleSlots() const {
  std::vector<std::pair<data::CzSide, double>> sides;
  if (view_) {
    for (const data::MapNode& n : view_->nodes()) {
      auto it = std::find_if(sides.begin(), sides.end(),
                             [&](const auto& s) { return s.first == n.side; });
      if (it == sides.end())
        sides.emplace_back(n.side, n.x);
      else
        it->second = n.x;
    }
  }
  std::stable_sort(sides.begin(), sides.end(),
                   [](const auto& a, const auto& b) { return a.second < b.second; });
  const double n = double(sides.size());
  const double tw = width_ / std::max(n, 1.0) - kTitleSlotGap;
  const double room = std::max(width_ - tw, 0.0);
  const l10n::L& l = l10n::L::of();
  std::vector<Slot> out;
  for (size_t i = 0; i < sides.size(); ++i) {
    const auto [side, x] = sides[i];
    QString text;
    // With exactly two sides the titles go by position, left and right, and not by which sides
    // they are.
    if (sides.size() == 2)
      text = i == 0 ? l.czColFront() : l.czColBack();
    else
      text = side == data::CzSide::cause ? l.czColCause()
             : side == data::CzSide::mid ? l.czColMid()
                                         : l.czColEffect();
    out.push_back({std::clamp(x / 100 * width_ - tw / 2, 0.0, room), tw, text});
  }
  return out;
}

std::vector<CzTitleRow::Slot> CzLevelTitles::titleSlots() const {
  std::vector<Slot> out;
  if (!view_) return out;
  const int cols = view_->cols();
  const double d = std::max(cols, 1);
  const double tw = width_ / d - kTitleSlotGap;
  const double room = std::max(width_ - tw, 0.0);
  const l10n::L& l = l10n::L::of();
  for (int level : view_->levels()) {
    // (cols - 1) / 2 is a whole-number division that gives the column of level 0. With 5 columns
    // on 1000 pixels, level 0 has its middle at 2.5 / 5, so its slot of 192 starts at 404, and
    // level -2 starts at 4.
    const double left = std::clamp(((cols - 1) / 2 + level + 0.5) / d * width_ - tw / 2, 0.0, room);
    out.push_back({left, tw, CzMapStack::levelTitle(l, level), level == 0});
  }
  return out;
}

// ---------------------------------------------------------------------------------------
// Arrow and legend

CzGradArrow::CzGradArrow(QColor from, QColor to, QWidget* parent)
    : QWidget(parent), from_(std::move(from)), to_(std::move(to)) {
  ui::setAccessibleHidden(this);
}

void CzGradArrow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintGradArrow(p, QSizeF(size()), from_, to_);
}

CzLegendMark::CzLegendMark(QString kind, int strength, QString domain, QWidget* parent)
    : Themed(parent), kind_(std::move(kind)), strength_(strength), domain_(std::move(domain)) {
  // The size depends on the kind and is fixed here: a square for the two swatches, a flat strip
  // for anything else, which paintEvent draws as a link line of the given strength.
  if (kind_ == QLatin1String("tone") || kind_ == QLatin1String("ind"))
    setFixedSize(kLegendSwatchSize, kLegendSwatchSize);
  else
    setFixedSize(kLegendLineWidth, kLegendLineHeight);
}

void CzLegendMark::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const core::Ql q = ql();
  const QSizeF s(size());
  if (kind_ == QLatin1String("tone")) {
    const core::DomainColors c = q.dom(domain_);
    QPainterPath box;
    // Half a pixel in on each side, so that the 1-pixel outline falls on whole pixels and is not
    // cut off at the widget's edge.
    box.addRoundedRect(QRectF(QPointF(0.5, 0.5), s - QSizeF(1, 1)), kLegendSwatchCornerRadius,
                       kLegendSwatchCornerRadius);
    p.fillPath(box, c.tint);
    p.setPen(QPen(c.text, kLegendSwatchBorderWidth));
    p.drawPath(box);
  } else if (kind_ == QLatin1String("ind")) {
    // This mark takes the economy colour whatever domain_ says.
    paintLegendDash(p, s, q.dom(QStringLiteral("economy")).text);
  } else {
    paintLegendLine(p, s, strength_, q.ink);
  }
}

}  // namespace causalmap
