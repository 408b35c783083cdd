#include "platform/ui/focus_ring.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPainter>
#include <utility>

#include "platform/ui/ui_style.h"

namespace ui {
namespace {

constexpr qreal kRingWidth = 2;
constexpr qreal kGapWidth = 1.5;
constexpr qreal kDefaultRadius = 6;
const char kShownProperty[] = "quilletFocusRing";
const char kRadiusProperty[] = "quilletFocusRingRadius";

bool fromKeyboard(Qt::FocusReason r) {
  return r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::ShortcutFocusReason;
}

bool wantsRing(const QWidget* w) {
  // Text fields show their cursor; a scroll area's content is what gets the focus.
  if (w->isWindow() || w->testAttribute(Qt::WA_InputMethodEnabled) ||
      w->inherits("QAbstractScrollArea")) {
    return false;
  }
  const QVariant shown = w->property(kShownProperty);
  return !shown.isValid() || shown.toBool();
}

// Drawn over its host, which it follows in size; never takes the mouse or the focus.
class FocusRing final : public QWidget {
 public:
  explicit FocusRing(QWidget* host) : QWidget(host) {
    setObjectName(QStringLiteral("focus-ring"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    host->installEventFilter(this);
    setGeometry(host->rect());
    connect(uiStyleNotifier(), &UiStyleNotifier::changed, this, [this] { update(); });
  }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    if (e->type() == QEvent::ChildAdded && isVisible()) raise();
    return false;
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QVariant asked = parentWidget()->property(kRadiusProperty);
    paintFocusRing(p, rect(), asked.isValid() ? std::optional(asked.toReal()) : std::nullopt);
  }
};

// The ring has no meta object of its own, so findChild<FocusRing*> would take any child.
FocusRing* ringOf(const QWidget* w) {
  for (QObject* child : w->children())
    if (auto* ring = dynamic_cast<FocusRing*>(child)) return ring;
  return nullptr;
}

void show(QWidget* w) {
  FocusRing* ring = ringOf(w);
  if (!ring) ring = new FocusRing(w);
  ring->setGeometry(w->rect());
  ring->raise();
  ring->show();
}

void hide(QWidget* w) {
  if (FocusRing* ring = ringOf(w)) ring->hide();
}

class FocusRings final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() != QEvent::FocusIn && e->type() != QEvent::FocusOut) return false;
    if (!watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
    // Away to another window or to a popup (a menu opened from the control) and back: the
    // ring comes back with the focus.
    const bool lentOut = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
    if (e->type() == QEvent::FocusOut) {
      // A popup takes the focus twice (when it opens, and when its entry takes it), the second
      // time with the ring already hidden; the focus moving between the menu's entries leaves
      // the kept control alone.
      // A popup's own entries never get the focus back once it closes.
      const bool inPopup = w->window()->windowType() == Qt::Popup;
      const bool ringShown = (ringOf(w) && ringOf(w)->isVisible()) || keep_ == w;
      if (lentOut && ringShown && !inPopup)
        keep_ = w;
      else if (keep_ == w)
        keep_ = nullptr;
      // Qt moves the focus on "with Tab" itself when the focused control is hidden (a page
      // that goes away after a click): no key asked for it, so the next control shows no
      // ring, unless the hidden one showed it.
      // (Hidden with its page, the ring is not visible but not hidden itself either.)
      const bool hadRing = ringOf(w) && !ringOf(w)->isHidden();
      passedOn_ = fromKeyboard(reason) && !w->isVisible() && !hadRing;
      hide(w);
      return false;
    }
    const bool again = lentOut && keep_ == w;
    if (keep_ == w) keep_ = nullptr;
    const bool byKey = fromKeyboard(reason) && !std::exchange(passedOn_, false);
    if ((byKey || again) && wantsRing(w)) show(w);
    return false;
  }

 private:
  QPointer<QWidget> keep_;
  bool passedOn_ = false;  // the focus left a control that was hidden
};

}  // namespace

void paintFocusRing(QPainter& p, const QRectF& area, std::optional<qreal> radius) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const qreal r = radius.value_or(kDefaultRadius);
  const QRectF outer =
      area.adjusted(kRingWidth / 2, kRingWidth / 2, -kRingWidth / 2, -kRingWidth / 2);
  const qreal round = r < 0 ? outer.height() / 2 : r;
  p.setBrush(Qt::NoBrush);
  // The gap keeps the ring apart from a fill of the same colour (a filled button).
  const qreal in = (kRingWidth + kGapWidth) / 2;
  p.setPen(QPen(uiStyle().surface, kGapWidth));
  p.drawRoundedRect(outer.adjusted(in, in, -in, -in), std::max(0.0, round - in),
                    std::max(0.0, round - in));
  p.setPen(QPen(uiStyle().ink, kRingWidth));
  p.drawRoundedRect(outer, round, round);
  p.restore();
}

void installFocusRings() {
  static QPointer<FocusRings> installed;
  if (installed || !QCoreApplication::instance()) return;
  installed = new FocusRings(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(installed);
}

void setFocusRingShown(QWidget* w, bool shown) {
  w->setProperty(kShownProperty, shown);
  if (!shown) hide(w);
}

void setFocusRingRadius(QWidget* w, qreal radius) { w->setProperty(kRadiusProperty, radius); }

QWidget* focusRingOf(const QWidget* w) {
  FocusRing* ring = ringOf(w);
  return ring && ring->isVisible() ? ring : nullptr;
}

void showFocusRing(QWidget* w) {
  if (w->hasFocus() && wantsRing(w)) show(w);
}

}  // namespace ui
