#include "app/features/whats_new/whats_new_after_update.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

#include "app/data/inputs.h"
#include "app/data/shared_future.h"
#include "app/data/whats_new.h"
#include "app/features/whats_new/whats_new_screen.h"

namespace whatsnew {
namespace {

// Completes once the widget shows (true) or is gone (false).
class ShownWatch final : public QObject {
 public:
  explicit ShownWatch(QWidget* w) : QObject(w) { w->installEventFilter(this); }
  ~ShownWatch() override { shown.complete(false); }
  data::SharedFuture<bool> shown;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && static_cast<QWidget*>(watched)->isVisible()) {
      watched->removeEventFilter(this);
      // On the next turn: the show is still being delivered to the shell's children.
      QMetaObject::invokeMethod(
          this,
          [this] {
            shown.complete(true);
            deleteLater();
          },
          Qt::QueuedConnection);
    }
    return false;
  }
};

}  // namespace

QCoro::Task<void> showPendingNews(QWidget* shell, state::Container& container) {
  QPointer<QWidget> self(shell);
  try {
    auto pending = container.future(data::whatsNewPendingProvider);
    const QList<data::WhatsNewItem> items = co_await std::move(pending);
    if (!self || items.isEmpty()) co_return;
    // A start in the mini shape keeps the shell hidden: the cards wait for the main shape.
    if (!self->isVisible()) {
      const data::SharedFuture<bool> shown = (new ShownWatch(self))->shown;
      if (!co_await shown || !self) co_return;
    }
    // Seen before shown, so a crash or a quit while reading does not show them again.
    const QString version = container.read(data::whatsNewApiProvider).currentVersion();
    auto seen = data::WhatsNew::markSeen(*container.read(data::prefsProvider), version);
    co_await std::move(seen);
    if (!self || !self->isVisible()) co_return;
    auto shown = WhatsNewScreen::open(self, items);
    co_await std::move(shown);
  } catch (...) {
  }
}

}  // namespace whatsnew
