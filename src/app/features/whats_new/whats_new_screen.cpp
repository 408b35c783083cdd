/*
 * Assembles the news deck: a header with a skip button, the pager of cards, the dots and a next
 * button. The pager leads: its pageChanged reaches setIndex, which updates the dots and the
 * button's label, so drags, keys and the button all take one path. Skip and the last card's button
 * end in close(), which runs the owner's callback or else the closing action. open() shows the
 * deck over a window instead of on a route, and its task finishes once that page is destroyed.
 */
#include "app/features/whats_new/whats_new_screen.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <coroutine>
#include <memory>
#include <utility>

#include "app/core/navigation.h"
#include "app/features/whats_new/card_pager.h"
#include "app/features/whats_new/page_dots.h"
#include "app/features/whats_new/whats_new_card.h"
#include "app/features/whats_new/whats_new_style.h"
#include "app/l10n/l.h"
#include "app/widgets/ink_button.h"
#include "app/widgets/ql_scaffold.h"
#include "app/widgets/styled_text.h"
#include "platform/router/router.h"
#include "platform/ui/accessibility.h"
#include "platform/ui/reading_order.h"

namespace whatsnew {
using namespace metrics;
namespace {

// Covers the window it was opened over and follows its size.
class WindowPage : public QWidget {
 public:
  WindowPage(QWidget* window, QWidget* content) : QWidget(window) {
    setObjectName(QStringLiteral("whats-new-page"));
    // close() must destroy the page, not just hide it: PageGone waits for its destroyed signal.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(content);
    window->installEventFilter(this);
    setGeometry(window->rect());
    raise();
    show();
    content->setFocus();
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    // The filter only observes; returning false lets the window handle its own events.
    if (o == parentWidget() && e->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return false;
  }
};

// Resumes the opener on the turn after the page went away.
struct PageGone {
  struct State {
    bool done = false;
    std::coroutine_handle<> waiter;
  };
  // Shared with the connected lambda, which may run after this awaiter is gone. It holds one
  // waiter, so an instance is for a single co_await.
  std::shared_ptr<State> state = std::make_shared<State>();
  explicit PageGone(QObject* page) {
    QObject::connect(page, &QObject::destroyed, QCoreApplication::instance(), [s = state] {
      s->done = true;
      if (auto h = std::exchange(s->waiter, {})) {
        // destroyed is emitted from inside the page's destructor; queuing lets that finish before
        // the opener's code runs again.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
      }
    });
  }
  // If the page went away before the co_await, the opener continues at once instead of waiting for
  // a signal already sent.
  bool await_ready() const noexcept { return state->done; }
  void await_suspend(std::coroutine_handle<> h) noexcept { state->waiter = h; }
  void await_resume() const noexcept {}
};

}  // namespace

// Does nothing when there is no route to go back to.
void popIfPossible(const QObject* from) {
  core::Navigator& nav = core::navigatorOf(from);
  if (nav.canPop()) nav.pop();
}

WhatsNewScreen::WhatsNewScreen(QList<data::WhatsNewItem> items, std::optional<QString> title,
                               std::function<void()> onDone, QWidget* parent)
    : QWidget(parent),
      items_(std::move(items)),
      onDone_(std::move(onDone)),
      onClose_([this] { popIfPossible(this); }) {
  setObjectName(QStringLiteral("whats-new"));
  const l10n::L& l = l10n::L::of();

  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, kColumnPaddingTop, 0, kColumnPaddingBottom);
  column->setSpacing(0);

  auto* header = new QHBoxLayout;
  header->setContentsMargins(kPagePaddingX, 0, kHeaderPaddingEnd, 0);
  auto* heading = new widgets::StyledText;
  heading->setObjectName(QStringLiteral("whats-new-title"));
  ui::setAccessibleRole(heading, QAccessible::Heading);
  heading->setOptions({.maxLines = 1});
  heading->setBuild([t = title.value_or(l.whatsNewTitle())](const core::Ql& q) {
    return QList<widgets::Span>{
        {t, ui::TextStyle{.pixelSize = kTitleSize, .weight = 600, .color = q.muted}}};
  });
  header->addWidget(heading, 1);
  auto* skip = new widgets::StyledText;
  skip->setObjectName(QStringLiteral("whats-new-skip"));
  ui::setAccessibleRole(skip, QAccessible::Button);
  skip->setAccessibleName(l.whatsNewSkip());
  skip->setFocusPolicy(Qt::StrongFocus);
  skip->setPadding(QMarginsF(kSkipPadding, kSkipPadding, kSkipPadding, kSkipPadding));
  skip->setOptions(
      {.maxLines = 1, .overflow = widgets::Overflow::scaleDown, .align = Qt::AlignHCenter});
  skip->setBuild([t = l.whatsNewSkip()](const core::Ql& q) {
    return QList<widgets::Span>{
        {t, ui::TextStyle{.pixelSize = kSkipTextSize, .weight = 700, .color = q.ink}}};
  });
  skip->setMinimumSize(kSkipMinWidth, kSkipMinHeight);
  skip->setMaximumWidth(kSkipMaxWidth);
  skip->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  skip->setOnTap([this] { close(); });
  header->addWidget(skip);
  column->addLayout(header);

  pager_ = new CardPager;
  for (const data::WhatsNewItem& item : items_) pager_->addPage(new WhatsNewCard(item));
  // The pager starts on page 0 without a signal, which is why setIndex(0) is called below, after
  // the dots and button it updates exist.
  connect(pager_, &CardPager::pageChanged, this, [this](int i) { setIndex(i); });
  column->addWidget(pager_, 1);

  dots_ = new PageDots(count());
  column->addWidget(dots_);
  column->addSpacing(kDotsToButtonGap);

  auto* button = new widgets::InkButton;
  button->setObjectName(QStringLiteral("whats-new-next"));
  button->setOnTap([this] { next(); });
  next_ = button;
  auto* foot = new QHBoxLayout;
  foot->setContentsMargins(kPagePaddingX, 0, kPagePaddingX, 0);
  foot->addWidget(next_);
  column->addLayout(foot);

  auto* frame = new widgets::QlScaffold(body, nullptr, nullptr, kColumnWidth, this);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(frame);
  setIndex(0);
  // Focus given to the deck lands on the pager, which handles the arrow keys.
  setFocusProxy(pager_);
}

// The deck fills the page: the arrow keys turn it without a click first.
void WhatsNewScreen::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Only the first show takes the focus; a later one leaves it where the reader had put it.
  if (std::exchange(focused_, true)) return;
  // Once the show has settled: the page may still be moving into its place.
  QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
}

bool WhatsNewScreen::focusNextPrevChild(bool next) {
  // Qt's own tab order is used only when the reading-order step finds nowhere to go.
  return ui::focusInReadingOrder(this, next) || QWidget::focusNextPrevChild(next);
}

void WhatsNewScreen::setIndex(int index) {
  index_ = index;
  dots_->setCurrent(index);
  const l10n::L& l = l10n::L::of();
  // With three cards, indexes 0 and 1 read "next" and 2 reads "start"; a single card reads "start"
  // from the outset.
  next_->setLabel(index < count() - 1 ? l.whatsNewNext() : l.whatsNewStart());
}

// The pager reports its new page as the turn begins, so a second quick press counts from the page
// being turned to. The >= also closes a deck without cards.
void WhatsNewScreen::next() {
  if (index_ >= count() - 1) {
    close();
    return;
  }
  pager_->animateToPage(index_ + 1);  // the index follows the pager's page change
}

// Hides QWidget::close() and does not close the widget itself: what happens is up to the callback,
// and with neither set nothing does.
void WhatsNewScreen::close() {
  if (onDone_)
    onDone_();
  else if (onClose_)
    onClose_();
}

// Returns at once for a null context or an empty list. context is used only to find its window,
// before the await, so it may go away while the deck is open.
QCoro::Task<void> WhatsNewScreen::open(QWidget* context, QList<data::WhatsNewItem> items) {
  if (!context || items.isEmpty()) co_return;
  auto* screen = new WhatsNewScreen(std::move(items));
  // The page is a child of the window, so destroying the window destroys the page too and ends the
  // wait.
  QPointer<QWidget> page = new WindowPage(context->window(), screen);
  // This page is not a route, so closing it must not pop the navigator as the default action
  // would.
  screen->setOnClose([page] {
    if (page) page->close();
  });
  if (!page) co_return;
  PageGone gone(page.data());  // a named local: g++ 12 destroys a temporary awaiter twice
  co_await gone;
}

}  // namespace whatsnew
