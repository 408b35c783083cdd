#include "app/features/shell/quillet_app.h"

#include <QGuiApplication>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/core/navigation.h"
#include "app/core/settings.h"
#include "app/core/theme.h"
#include "app/data/inputs.h"
#include "app/features/shell/shell_slots.h"
#include "app/l10n/l.h"
#include "app/l10n/languages.h"
#include "app/l10n/lookup.h"
#include "app/widgets/page_scroll.h"
#include "platform/router/router.h"
#include "platform/services/clock.h"
#include "platform/ui/focus_ring.h"
#include "platform/ui/message_area.h"

namespace shell {

void applySettings(const core::AppSettings& settings) {
  const intl::Locale locale = settings.locale.value_or(core::deviceLocale());
  std::unique_ptr<l10n::L> catalog;
  try {
    catalog = l10n::lookupL(locale);
  } catch (const l10n::UnsupportedLocale&) {
    catalog = l10n::lookupL(intl::Locale{"en", {}, {}});  // a damaged stored key
  }
  const Qt::LayoutDirection direction = l10n::directionOf(*catalog);
  l10n::L::setCurrent(std::move(catalog));
  QGuiApplication::setLayoutDirection(direction);
  core::applyTheme(core::buildTheme(settings.theme, settings.accent));
}

QuilletApp::QuilletApp(QWidget* parent, state::Container* container)
    : ConsumerWidget(parent, container) {
  setObjectName(QStringLiteral("quillet-app"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  stack_ = new QStackedWidget(this);
  column->addWidget(stack_);

  // Theme and language take effect before any view rebuilds with them.
  applySettings(read(core::settingsProvider));
  listen(core::settingsProvider,
         [this, lang = l10n::L::of().localeName()](const core::AppSettings& s) mutable {
           applySettings(s);
           if (QWidget* w = window()) w->setWindowTitle(l10n::L::of().appName());
           if (const auto refreshTray = read(trayRefreshSlot)) refreshTray();
           // The one way a new language reaches the pages: each is built again in it.
           if (const QString now = l10n::L::of().localeName(); now != lang) {
             lang = now;
             read(core::routerProvider)->rebuildPages();
           }
         });

  // The router's first pages are built in place; the stack may go before the container, so
  // it is not left in the provider.
  container->set(core::routerHostProvider, static_cast<QWidget*>(stack_));
  const auto router = read(core::routerProvider);
  container->set(core::routerHostProvider, static_cast<QWidget*>(nullptr));
  stack_->addWidget(router->widget());
  ui::installFocusRings();
  widgets::installFocusScrolling();
  // Closing the window may only hide it (tray); quitting is Ctrl+Q, from anywhere in the app.
  auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
  quit->setContext(Qt::ApplicationShortcut);
  connect(quit, &QShortcut::activated, this, [] { QCoreApplication::quit(); });

  updateTimer_ = read(data::clockProvider)->singleShot(kUpdateDelayMs, [this] { checkUpdate(); });
  // Back in the foreground: shown or un-minimised after it was hidden or minimised.
  listen(windowVisibleProvider, [this, away = !read(windowVisibleProvider)](bool shown) mutable {
    const bool resumed = away && shown;
    away = !shown;
    if (!resumed) return;
    checkUpdate();
    if (const auto adsResume = read(adsResumeSlot)) adsResume();
  });
  if (const DesktopAttach attach = read(desktopAttachSlot)) desktop_ = attach();
  rebuildNow();
}

QuilletApp::~QuilletApp() = default;

QWidget* QuilletApp::routedContent() const { return stack_->widget(0); }

void QuilletApp::rebuild() {
  if (QWidget* w = window(); w && w != this) {
    w->setWindowTitle(l10n::L::of().appName());
    ui::setRootMessenger(w);
  }
  const bool mini = watch(miniModeProvider);
  const auto makeMini = read(miniWindowSlot);
  if (mini && makeMini) {
    if (!mini_) {
      mini_ = makeMini(container());
      stack_->addWidget(mini_);
    }
    stack_->setCurrentWidget(mini_);
  } else {
    stack_->setCurrentIndex(0);  // the routed pages, where the router left them
  }
}

void QuilletApp::checkUpdate() {
  const UpdateCheck check = read(updateCheckSlot);
  QWidget* navigator = routedContent();
  if (!check || !navigator || !navigator->isVisible()) return;
  check(navigator);
}

}  // namespace shell

#include "moc_quillet_app.cpp"
