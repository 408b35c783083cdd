/*
 * Gives a plain widget theme updates, tapping and a keyboard focus ring. Setting a handler
 * switches on the cursor, focus policy and event handling together; without one, mouse and key
 * events go to the QWidget defaults. Mouse and keyboard both end in tap.
 */
#include "app/widgets/painted_widget.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "app/widgets/accessible_role.h"

namespace widgets {
namespace {

// Drawn over its host, which it follows in size; never takes the mouse or the focus.
class FocusRing : public QWidget {
 public:
  explicit FocusRing(QWidget* host) : QWidget(host) {
    setObjectName(QStringLiteral("focus-ring"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // The host's resize is the one event acted on; returning false below lets the host still
    // handle everything itself.
    host->installEventFilter(this);
    setGeometry(host->rect());
  }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return false;
  }
  void paintEvent(QPaintEvent*) override {
    const core::Ql q = core::Ql::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(q.ink, 2));
    p.setBrush(q.press());
    // A 2 px pen straddles its path, so the 1 px inset keeps the whole stroke inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
  }
};

}  // namespace

PaintedWidget::PaintedWidget(QWidget* parent) : QWidget(parent) {
  // The lambda calls the virtual method, so a subclass's override runs. With this as context, the
  // connection ends when the widget is destroyed.
  connect(core::themeNotifier(), &core::ThemeNotifier::themeChanged, this,
          [this] { themeChanged(); });
}

void PaintedWidget::themeChanged() {
  updateGeometry();
  update();
}

void PaintedWidget::setOnTap(std::function<void()> onTap) {
  onTap_ = std::move(onTap);
  setCursor(onTap_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
  // Tab focus only: a click does not take the focus from where it was.
  setFocusPolicy(onTap_ ? Qt::TabFocus : Qt::NoFocus);
}

void PaintedWidget::tap() {
  if (onTap_) {
    auto call = onTap_;  // the call may replace or delete this widget's handler
    call();
  }
}

void PaintedWidget::setAccessibleRole(QAccessible::Role role) { setRole(this, role); }

void PaintedWidget::mousePressEvent(QMouseEvent* e) {
  if (onTap_ && e->button() == Qt::LeftButton) {
    pressed_ = true;
    update();
    e->accept();
    return;
  }
  QWidget::mousePressEvent(e);
}

void PaintedWidget::mouseReleaseEvent(QMouseEvent* e) {
  if (onTap_ && e->button() == Qt::LeftButton && pressed_) {
    // The press is cleared before the tap, so the handler finds the widget at rest. A release
    // outside the widget also clears it, but does not tap.
    pressed_ = false;
    update();
    e->accept();
    if (rect().contains(e->position().toPoint())) tap();
    return;
  }
  QWidget::mouseReleaseEvent(e);
}

void PaintedWidget::keyPressEvent(QKeyEvent* e) {
  if (onTap_ && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter ||
                 e->key() == Qt::Key_Space)) {
    e->accept();
    tap();
    return;
  }
  QWidget::keyPressEvent(e);
}

void PaintedWidget::focusInEvent(QFocusEvent* e) {
  QWidget::focusInEvent(e);
  const Qt::FocusReason r = e->reason();
  // Focus that comes by other means, such as setFocus from code with its default reason, shows no
  // ring.
  if (!onTap_ || (r != Qt::TabFocusReason && r != Qt::BacktabFocusReason &&
                  r != Qt::ShortcutFocusReason))
    return;
  // Made on the first keyboard focus, then hidden and reused; as a child, it is deleted with this
  // widget.
  if (!focusRing_) focusRing_ = new FocusRing(this);
  // Children added since the last showing would otherwise cover the ring.
  focusRing_->raise();
  focusRing_->show();
}

void PaintedWidget::focusOutEvent(QFocusEvent* e) {
  QWidget::focusOutEvent(e);
  if (focusRing_) focusRing_->hide();
}

}  // namespace widgets
