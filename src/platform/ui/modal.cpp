/*
 * Lays a dialog or sheet over a whole window and lets a coroutine wait for its answer. The host
 * widget dims the window, holds the content in a centred or bottom panel, and keeps mouse presses,
 * Tab and most keys from what lies behind. Closing with a result, dismissing, and destroying the
 * host all end in the same shared state, whose done flag lets the waiting coroutine be resumed
 * only once. The state is shared because it is read after the host may already be deleted.
 */
#include "platform/ui/modal.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "platform/ui/resume_later.h"
#include "platform/ui/ui_style.h"

namespace ui {
namespace {

constexpr int kOuterMargin = 24;  // between a dialog and the window edge
constexpr int kSheetMaxWidth = 640;
constexpr int kHandleArea = 24;  // drag handle of a sheet: 32 x 4 centred in this band
constexpr int kDialogPadding = 24;

class Panel : public QWidget {
 public:
  Panel(QWidget* parent, ModalKind kind, std::optional<QColor> background)
      : QWidget(parent), kind_(kind), background_(background) {
    setObjectName(QStringLiteral("modal-panel"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // A colour given by the caller stays fixed; without one the surface colour is read at each
    // paint, so a style change shows after a plain update().
    p.setBrush(background_.value_or(uiStyle().surface));
    // Sheets have square corners; dialogs the theme's radius.
    const qreal r = kind_ == ModalKind::dialog ? uiStyle().dialogRadius : 0;
    p.drawRoundedRect(QRectF(rect()), r, r);
    if (kind_ == ModalKind::sheet) {
      p.setBrush(uiStyle().line);
      // The handle is centred in its band: on a panel 640 wide it starts at x = 304, y = 10.
      p.drawRoundedRect(QRectF(width() / 2.0 - 16, kHandleArea / 2.0 - 2, 32, 4), 2, 2);
    }
  }

 private:
  ModalKind kind_;
  std::optional<QColor> background_;
};

}  // namespace

// Reparenting the content hands it to the panel, and so to the host, which deletes it along with
// itself. The previously focused widget is noted before anything here moves the focus, so that
// finish() can give it back.
ModalHost::ModalHost(QWidget* window, QWidget* content, const ModalOptions& options)
    : QWidget(window),
      panel_(new Panel(this, options.kind, options.background)),
      content_(content),
      options_(options),
      state_(std::make_shared<State>()),
      previousFocus_(QApplication::focusWidget()) {
  setObjectName(QStringLiteral("modal-host"));
  setFocusPolicy(Qt::StrongFocus);
  auto* layout = new QVBoxLayout(panel_);
  if (options.kind == ModalKind::sheet) {
    layout->setContentsMargins(0, kHandleArea, 0, 0);
  } else {
    layout->setContentsMargins(kDialogPadding, kDialogPadding, kDialogPadding, kDialogPadding);
  }
  layout->setSpacing(0);
  content->setParent(panel_);
  layout->addWidget(content);
  connect(uiStyleNotifier(), &UiStyleNotifier::changed, this, [this] {
    update();
    panel_->update();
  });
  window->installEventFilter(this);
  place();
  show();
  raise();
  // Focus goes to the content's default action (its focus proxy), else into the content,
  // else to the host so Esc still works.
  QWidget* first = nullptr;
  if (QWidget* proxy = content->focusProxy(); proxy && proxy->isEnabled()) {
    first = proxy;
  } else {
    // Takes the first enabled descendant that accepts Tab, in the order of the widget tree and not
    // of the Tab chain.
    for (QWidget* w : content->findChildren<QWidget*>()) {
      if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled()) {
        first = w;
        break;
      }
    }
  }
  if (!first && (content->focusPolicy() & Qt::TabFocus)) first = content;
  (first ? first : this)->setFocus(Qt::OtherFocusReason);
}

// Covers a host that goes away without finish(), such as when its window is destroyed: the waiting
// coroutine is still resumed, with no result written. After finish() the flag is already set and
// nothing happens here.
ModalHost::~ModalHost() {
  if (!state_->done) {
    state_->done = true;
    resumeLater(state_);
  }
}

// The first call wins; a later one, say a second click before the deferred deletion, returns at
// once. The host hides before the focus is given back, because hiding a widget that holds the
// focus moves it elsewhere. The pointer is null when nothing had the focus at opening.
void ModalHost::finish(std::optional<QVariant> result) {
  if (state_->done) return;
  state_->done = true;
  state_->result = std::move(result);
  hide();
  if (previousFocus_) previousFocus_->setFocus(Qt::OtherFocusReason);
  deleteLater();
  resumeLater(state_);
}

void ModalHost::place() {
  QWidget* window = parentWidget();
  setGeometry(window->rect());
  const int w = width(), h = height();
  if (options_.kind == ModalKind::dialog) {
    // With maxWidth 400 in a window of 800 x 600 the panel is 400 wide and its content 352.
    // Content 200 high makes it min(248, 552) = 248 high, placed at (200, 176). The content is
    // measured at the inner width because wrapped text grows as it narrows.
    const int pw = std::min(options_.maxWidth, std::max(0, w - 2 * kOuterMargin));
    const int inner = pw - 2 * kDialogPadding;
    const int want = content_->hasHeightForWidth() ? content_->heightForWidth(inner)
                                                   : content_->sizeHint().height();
    const int ph =
        std::min(std::max(want, 0) + 2 * kDialogPadding, std::max(0, h - 2 * kOuterMargin));
    panel_->setGeometry((w - pw) / 2, (h - ph) / 2, pw, ph);
  } else {
    // The content spans the panel's full width, as the sheet's layout has no side margins. With a
    // fraction of 0.5 in a window of 800 x 600, content 400 high asks for 424 but gets 300, so the
    // panel is 640 wide at (80, 300).
    const int pw = std::min(kSheetMaxWidth, w);
    const int inner = content_->hasHeightForWidth() ? content_->heightForWidth(pw)
                                                    : content_->sizeHint().height();
    const int ph = std::min(inner + kHandleArea, int(h * options_.maxHeightFraction));
    panel_->setGeometry((w - pw) / 2, h - ph, pw, ph);
  }
}

void ModalHost::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), uiStyle().scrim);
}

// A press beside the panel dismisses the modal. One inside that no child took is accepted here, or
// it would travel on to the window behind.
void ModalHost::mousePressEvent(QMouseEvent* e) {
  if (!panel_->geometry().contains(e->position().toPoint())) {
    finish(std::nullopt);
    return;
  }
  e->accept();
}

void ModalHost::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    finish(std::nullopt);
    return;
  }
  // The other back keys go on to the window, whose back handling closes the top modal
  // first; every other key stops here and never reaches the widgets behind.
  const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
  // The keypad flag is masked out, so Alt with the keypad's Left counts too. Backspace with Shift
  // or Ctrl does not match and stops here.
  if ((e->key() == Qt::Key_Left && mods == Qt::AltModifier) ||
      (e->key() == Qt::Key_Backspace && mods == Qt::NoModifier)) {
    e->ignore();
    return;
  }
  e->accept();
}

// QWidget's own version passes the request up through the parents, so a Tab pressed in the panel's
// content arrives here before it can reach the window.
bool ModalHost::focusNextPrevChild(bool next) {
  // Tab cycles inside the panel.
  QList<QWidget*> chain;
  for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
    if (panel_->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
        w->isVisibleTo(this)) {
      chain << w;
    }
  }
  // True even with nothing to focus: the request counts as handled and the focus cannot leave for
  // the widgets behind.
  if (chain.isEmpty()) return true;
  const int at = chain.indexOf(QApplication::focusWidget());
  const int n = chain.size();
  // Adding n - 1 steps back without a negative remainder: of three controls, back from 0 gives (0
  // + 2) % 3 = 2, and forward from 2 gives 0. When the focus is on none of them, as when the host
  // itself has it, Tab starts at the first and Shift+Tab at the last.
  const int to = at < 0 ? (next ? 0 : n - 1) : (at + (next ? 1 : n - 1)) % n;
  chain[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

bool ModalHost::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) place();
  return QWidget::eventFilter(watched, event);
}

// Takes ownership of the content in either case: without a parent it is deleted here, otherwise it
// belongs to the host. An empty answer stands for a dismissal as well as for a modal that could
// not be shown.
QCoro::Task<std::optional<QVariant>> showModal(QWidget* parent, QWidget* content,
                                               ModalOptions options) {
  if (!parent || !content) {
    delete content;
    co_return std::nullopt;
  }
  auto* host = new ModalHost(parent->window(), content, options);
  // The state and the awaiter named, the result read after the wait: g++ 12 destroys
  // temporaries made around a co_await twice.
  const std::shared_ptr<ModalHost::State> state = host->state();
  ModalAwaiter awaiter{state};
  co_await awaiter;
  co_return state->result;
}

QCoro::Task<std::optional<QVariant>> showDialog(QWidget* parent, QWidget* content) {
  return showModal(parent, content, {.kind = ModalKind::dialog});
}

QCoro::Task<std::optional<QVariant>> showBottomSheet(QWidget* parent, QWidget* content,
                                                     qreal maxHeightFraction,
                                                     std::optional<QColor> background) {
  return showModal(
      parent, content,
      {.kind = ModalKind::sheet, .maxHeightFraction = maxHeightFraction, .background = background});
}

// The search starts at the widget itself and goes outwards, so the nearest enclosing modal is
// found. A null widget or one outside any modal gives null, and closing or dismissing from there
// does nothing.
ModalHost* modalHostOf(QWidget* inside) {
  for (QWidget* w = inside; w; w = w->parentWidget()) {
    if (auto* host = qobject_cast<ModalHost*>(w)) return host;
  }
  return nullptr;
}

// Even an invalid QVariant arrives as a present result, which lets the caller tell closing from
// dismissModal(), where the optional is empty.
void closeModal(QWidget* inside, const QVariant& result) {
  if (auto* host = modalHostOf(inside)) host->finish(result);
}

void dismissModal(QWidget* inside) {
  if (auto* host = modalHostOf(inside)) host->finish(std::nullopt);
}

}  // namespace ui

#include "moc_modal.cpp"
