#include "app/features/whats_new/whats_new_after_update.h"

#include <QPointer>
#include <QWidget>

#include "app/data/inputs.h"
#include "app/data/whats_new.h"
#include "app/features/whats_new/whats_new_screen.h"

namespace whatsnew {

QCoro::Task<void> showPendingNews(QWidget* shell, state::Container& container) {
  QPointer<QWidget> self(shell);
  try {
    auto pending = container.future(data::whatsNewPendingProvider);
    const QList<data::WhatsNewItem> items = co_await std::move(pending);
    if (!self || !self->isVisible() || items.isEmpty()) co_return;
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
