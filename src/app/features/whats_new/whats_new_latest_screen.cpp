/*
 * Shows the tour or the latest news, picked by tour_, as one of four pages: spinner, error with
 * retry, empty note or deck. rebuild() maps the watched provider's state to a page and show()
 * swaps it in. shown_ remembers the page on display, so a rebuild that lands on the same kind
 * leaves its widgets alone.
 */
#include "app/features/whats_new/whats_new_latest_screen.h"

#include <QVBoxLayout>

#include "app/features/whats_new/whats_new_screen.h"
#include "app/features/whats_new/whats_new_source.h"
#include "app/l10n/l.h"
#include "app/widgets/app_bar.h"
#include "app/widgets/empty_note.h"
#include "app/widgets/error_retry.h"
#include "app/widgets/ql_scaffold.h"
#include "app/widgets/spinner.h"

namespace whatsnew {

WhatsNewLatestScreen::WhatsNewLatestScreen(bool tour, QWidget* parent, state::Container* container)
    : state::ConsumerWidget(parent, container), tour_(tour) {
  setObjectName(tour ? QStringLiteral("settings-tour") : QStringLiteral("settings-whats-new"));
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  // Comes last because rebuild() needs tour_ and adds its page to the layout.
  rebuildNow();
}

QString WhatsNewLatestScreen::title() const {
  const l10n::L& l = l10n::L::of();
  return tour_ ? l.tourTitle() : l.whatsNewTitle();
}

void WhatsNewLatestScreen::rebuild() {
  const auto value = watch(tour_ ? tourProvider : whatsNewLatestProvider);
  value.when(
      [this](const Cards& cards) {
        if (cards.isEmpty()) {
          if (shown_ == Shown::empty) return;
          auto* note = new QWidget;
          auto* c = new QVBoxLayout(note);
          c->addStretch();
          auto* text = new widgets::EmptyNote(l10n::L::of().whatsNewEmpty());
          text->setObjectName(QStringLiteral("whats-new-empty"));
          c->addWidget(text);
          c->addStretch();
          show(Shown::empty, note);
          return;
        }
        // A deck already on display stays as it is, even if the list has changed, so the reader
        // keeps their place.
        if (shown_ == Shown::cards) return;
        // Given no onDone, the deck falls back to its own closing action, which pops this screen's
        // route when it can.
        show(Shown::cards, new WhatsNewScreen(cards, title()));
      },
      [this](std::exception_ptr) {
        if (shown_ == Shown::error) return;
        auto* box = new QWidget;
        auto* c = new QVBoxLayout(box);
        c->addStretch();
        c->addWidget(new widgets::ErrorRetry([this] {
          // Drops the failed result of the same provider that rebuild() watches; the two choices
          // have to agree.
          if (tour_)
            container().invalidate(tourProvider);
          else
            container().invalidate(whatsNewLatestProvider);
        }));
        c->addStretch();
        show(Shown::error, box);
      },
      [this] {
        if (shown_ == Shown::loading) return;
        auto* centre = new QWidget;
        auto* c = new QVBoxLayout(centre);
        c->addStretch();
        c->addWidget(widgets::centredSpinner());
        c->addStretch();
        show(Shown::loading, centre);
      });
}

// Takes over content, which arrives without a parent, and deletes the page before it; on the first
// call content_ is null and the delete does nothing. The name hides QWidget::show() in this class,
// though a call through a QWidget pointer still reaches that one.
void WhatsNewLatestScreen::show(Shown kind, QWidget* content) {
  shown_ = kind;
  delete content_;
  if (kind == Shown::cards) {
    content_ = content;  // the deck has its own header
  } else {
    content_ = new widgets::QlScaffold(
        content, new widgets::AppBar(title(), widgets::backAction(read(core::navigatorProvider))));
  }
  layout()->addWidget(content_);
}

// The screen has no parent yet, so the caller has to take ownership.
QWidget* buildSettingsWhatsNewScreen(state::Container& container, const router::RouteState&) {
  return new WhatsNewLatestScreen(false, nullptr, &container);
}
QWidget* buildSettingsTourScreen(state::Container& container, const router::RouteState&) {
  return new WhatsNewLatestScreen(true, nullptr, &container);
}

}  // namespace whatsnew
