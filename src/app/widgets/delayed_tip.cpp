/*
 * Shows one shared tip window for many owners, each with its own DelayedTip. Entering the owner,
 * or a direct call to hover(), stores text and position and starts a timer; when it fires, show()
 * hands both to the window. leave() undoes either stage: it drops the timer, clears the text and
 * hides the window if this tip had shown it. The event filter calls leave() whenever the owner is
 * left, pressed, hidden, moved or resized.
 */
#include "app/widgets/delayed_tip.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QWidget>

#include "app/core/theme.h"
#include "app/data/inputs.h"
#include "app/widgets/text_layout.h"
#include "platform/services/timer.h"
#include "platform/ui/accessibility.h"

namespace widgets {
namespace {

constexpr qreal kTipPadX = 8, kTipPadY = 5, kTipMaxWidth = 320;

class TipWindow : public QWidget {
 public:
  TipWindow() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_TranslucentBackground);
    // Showing the tip must not take the keyboard focus from the window in use.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    ui::setAccessibleHidden(this);
  }

  // Colours and size are worked out afresh on each call, so the next tip follows a changed theme.
  // at is the pointer in global coordinates.
  void showText(const QString& text, QPoint at) {
    const core::Ql q = core::Ql::of();
    ui::TextStyle s;
    s.pixelSize = 12.5;
    s.lineHeight = 1.35;
    s.color = q.bg;
    text_ = TextLayout({{text, s}});
    // One spare pixel keeps rounding from wrapping a text that just fits; longer texts wrap at
    // 320.
    const QSizeF used = text_.layout(std::min(text_.naturalWidth() + 1, kTipMaxWidth));
    background_ = q.ink;
    const QSize size(int(std::ceil(used.width() + 2 * kTipPadX)),
                     int(std::ceil(used.height() + 2 * kTipPadY)));
    resize(size);
    QPoint pos = at + QPoint(0, 20);
    // Off any screen the position stays as it is, 20 pixels below the pointer.
    if (const QScreen* screen = QGuiApplication::screenAt(at)) {
      const QRect area = screen->availableGeometry();
      // The inner max keeps the upper bound from falling below the lower one, which std::clamp
      // requires, when the tip is wider than the screen; it then starts at the left edge.
      pos.setX(
          std::clamp(pos.x(), area.left(), std::max(area.left(), area.right() - size.width())));
      // Without room below, the tip goes above the pointer. With the bottom at 1079, a pointer at
      // 1070 and a height of 27, the end would be 1117, so the top becomes 1070 - 27 - 4 = 1039.
      if (pos.y() + size.height() > area.bottom()) pos.setY(at.y() - size.height() - 4);
    }
    move(pos);
    shown_ = text;
    show();
    update();
  }
  void hideText() {
    shown_.clear();
    hide();
  }
  QString shown() const { return isVisible() ? shown_ : QString(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), 6, 6);
    QColor bg = background_;
    bg.setAlphaF(0.94f);
    p.fillPath(box, bg);
    text_.paint(p, QPointF(kTipPadX, kTipPadY));
  }

 private:
  TextLayout text_;
  QColor background_;
  QString shown_;
};

// With create false this only looks, so asking or hiding never builds a window. The QPointer turns
// null if the window is destroyed, and the next show makes a new one.
TipWindow* tipWindow(bool create) {
  static QPointer<TipWindow> window;
  if (!window && create) window = new TipWindow;
  return window;
}

}  // namespace

// The tip is a child of its owner and is deleted with it.
DelayedTip::DelayedTip(QWidget* owner, int delayMs)
    : QObject(owner), owner_(owner), delayMs_(delayMs) {
  owner->installEventFilter(this);
}

// The shared window outlives this object, so a tip still on screen has to be hidden here.
DelayedTip::~DelayedTip() {
  if (showing_) {
    if (TipWindow* w = tipWindow(false)) w->hideText();
  }
}

DelayedTip* DelayedTip::attach(QWidget* owner, int delayMs, TextOf text) {
  auto* tip = new DelayedTip(owner, delayMs);
  tip->textOf_ = std::move(text);
  return tip;
}

void DelayedTip::hover(const QString& text, QPoint globalPos) {
  at_ = globalPos;
  // The same text keeps its running wait, but at_ has already moved on, so the tip opens at the
  // latest pointer position.
  if (text == text_ && (timer_ || showing_)) return;
  // Must come before text_ is set, because leave() clears it. An empty text therefore just ends
  // the current tip.
  leave();
  text_ = text;
  if (text.isEmpty()) return;
  timer_ = data::clockOf(this).singleShot(delayMs_, [this] { show(); });
}

void DelayedTip::leave() {
  timer_.reset();
  text_.clear();
  if (showing_) {
    showing_ = false;
    if (TipWindow* w = tipWindow(false)) w->hideText();
  }
}

void DelayedTip::show() {
  timer_.reset();
  if (!owner_ || text_.isEmpty()) return;
  showing_ = true;
  tipWindow(true)->showText(text_, at_);
}

QString DelayedTip::shown() const {
  const TipWindow* w = tipWindow(false);
  return showing_ && w ? w->shown() : QString();
}

QWidget* DelayedTip::window() {
  TipWindow* w = tipWindow(false);
  return w && w->isVisible() ? w : nullptr;
}

bool DelayedTip::eventFilter(QObject* watched, QEvent* event) {
  if (watched == owner_) {
    switch (event->type()) {
      case QEvent::Enter:
        // The text is read on entry, when the wait starts. A tip without a text function reacts
        // only to direct hover() calls.
        if (textOf_) hover(textOf_(), QCursor::pos());
        break;
      case QEvent::Leave:
      case QEvent::Hide:
      case QEvent::MouseButtonPress:
      // The owner moved or changed size under a still pointer (a new layout, a new view):
      // the tip would float over whatever stands there now.
      case QEvent::Move:
      case QEvent::Resize:
        leave();
        break;
      default:
        break;
    }
  }
  // Passing the event to the base filter lets the owner still handle it; the tip only watches.
  return QObject::eventFilter(watched, event);
}

}  // namespace widgets
