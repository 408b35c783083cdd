/*
 * Shows short messages in a bar near the bottom of a window, reusing one child widget per window.
 * A call from a view finds or makes that widget, sets the text, works out the geometry from the
 * wrapped text, and starts a single-shot timer that hides the bar again. The bar watches its
 * window's events to stay centred and on top while shown. Code without a widget gets there through
 * one registered window.
 */
#include "platform/ui/message_area.h"

#include <QEvent>
#include <QPainter>

#include "platform/ui/text_block.h"
#include "platform/ui/ui_style.h"

namespace ui {
namespace {

constexpr int kMargin = 16;  // from the window's edges
constexpr int kPadH = 16;    // inside the bar
constexpr int kPadV = 14;
constexpr int kMaxWidth = 560;

// The guarded pointer turns null when the window is destroyed, which is how rootMessenger()
// notices that its host is gone.
QPointer<QWidget>& rootWindow() {
  static QPointer<QWidget> window;
  return window;
}

}  // namespace

MessageArea::MessageArea(QWidget* window) : QWidget(window), label_(new TextBlock(this)) {
  setObjectName(QStringLiteral("message-area"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  label_->setMaxLines(3);
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &MessageArea::hideMessage);
  connect(uiStyleNotifier(), &UiStyleNotifier::changed, this, [this] {
    label_->setStyle(uiStyle().snack.text);
    label_->setColor(uiStyle().snack.foreground);
    update();
  });
  label_->setStyle(uiStyle().snack.text);
  label_->setColor(uiStyle().snack.foreground);
  window->installEventFilter(this);
  // An explicit hide, as the window's own show would otherwise bring up the empty bar along with
  // its other children.
  QWidget::hide();
}

MessageArea* MessageArea::of(QWidget* context) {
  if (!context) return nullptr;
  QWidget* window = context->window();
  if (auto* own = qobject_cast<MessageArea*>(window)) window = own->parentWidget();
  // Only direct children count, so an area that sits deeper in the widget tree is not taken for
  // this window's.
  if (auto* area = window->findChild<MessageArea*>(QString(), Qt::FindDirectChildrenOnly)) {
    return area;
  }
  return new MessageArea(window);
}

void MessageArea::show(const QString& text, std::chrono::milliseconds duration) {
  // Replace, don't queue: the old message goes at once.
  timer_.stop();
  // The text is set before placing because the bar's height follows from how it wraps. Starting
  // the timer last gives the new message its full duration, whatever was left of the old one.
  label_->setText(text);
  place();
  QWidget::show();
  raise();
  update();
  timer_.start(duration);
}

void MessageArea::hideMessage() {
  timer_.stop();
  QWidget::hide();
}

// Asks isHidden(), not isVisible(), so a message still counts as current while the window around
// it is itself hidden.
QString MessageArea::currentText() const { return isHidden() ? QString() : label_->text(); }

// In a window of 800 x 600 the bar is min(560, 768) = 560 wide and its text 528; with text 20 high
// the bar is 48 high and sits at (120, 536). In one 300 wide the bar shrinks to 268 and keeps 16
// on either side.
void MessageArea::place() {
  QWidget* window = parentWidget();
  const int width = std::min(kMaxWidth, std::max(0, window->width() - 2 * kMargin));
  const int textWidth = std::max(0, width - 2 * kPadH);
  const int textHeight = label_->heightForWidth(textWidth);
  const int height = textHeight + 2 * kPadV;
  setGeometry((window->width() - width) / 2, window->height() - kMargin - height, width, height);
  label_->setGeometry(kPadH, kPadV, textWidth, textHeight);
}

void MessageArea::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(uiStyle().snack.background);
  const qreal r = uiStyle().snack.radius;
  p.drawRoundedRect(QRectF(rect()), r, r);
}

// A hidden bar need not follow the window, since show() places and raises it anew. The event is
// only observed here and still reaches the window.
bool MessageArea::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) place();
  if (watched == parentWidget() && event->type() == QEvent::ChildAdded && isVisible()) raise();
  return QWidget::eventFilter(watched, event);
}

void toast(QWidget* context, const QString& text) {
  if (auto* area = MessageArea::of(context)) area->show(text);
}

void setRootMessenger(QWidget* window) { rootWindow() = window; }

MessageArea* rootMessenger() {
  QWidget* window = rootWindow();
  return window ? MessageArea::of(window) : nullptr;
}

bool rootToast(const QString& text) {
  MessageArea* area = rootMessenger();
  if (!area) return false;
  area->show(text);
  return true;
}

}  // namespace ui

#include "moc_message_area.cpp"
