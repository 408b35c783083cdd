/*
 * Looks for a newer release and offers its download page in a dialog. check() compares the running
 * version with the one named in the backend's flags, stops if the day was already asked, and
 * otherwise hands an address to dialog(), which marks the day before it shows anything. One
 * process-wide flag covers the whole run, the open dialog included, because check() awaits
 * dialog(). Widgets are held through QPointer across the waits, as the page behind the check may
 * be gone by the time one ends.
 */
#include "app/features/settings/app_update_check.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <stdexcept>

#include "app/core/theme.h"
#include "app/data/app_update.h"
#include "app/data/inputs.h"
#include "app/features/settings/settings_style.h"
#include "app/l10n/l.h"
#include "app/widgets/button.h"
#include "app/widgets/styled_text.h"
#include "app/widgets/url_open.h"
#include "build_settings.h"
#include "platform/prefs/store.h"
#include "platform/services/debug_log.h"
#include "platform/services/error_text.h"
#include "platform/services/registry.h"
#include "platform/ui/accessibility.h"
#include "platform/ui/modal.h"

namespace settings {
using namespace metrics;
namespace {

// A plain bool without a lock, so calls have to come from one thread, the GUI thread. dialog()
// called directly neither reads nor sets it.
bool inFlight = false;

// Clears the guard however the check ends.
struct GuardRelease {
  ~GuardRelease() { inFlight = false; }
};

// The ink colour is put in when the text is built, so callers pass a style without one.
widgets::StyledText* text(const QString& t, const ui::TextStyle& style) {
  auto* w = new widgets::StyledText;
  w->setBuild([t, style](const core::Ql& ql) {
    return QList<widgets::Span>{{t, ui::TextStyle(style).withColor(ql.ink)}};
  });
  return w;
}

QWidget* dialogContent(const l10n::L& l, const QUrl& url, services::UrlLauncher* launcher) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("update-dialog"));
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(kDialogPaddingX, kDialogPaddingTop, kDialogPaddingX,
                          kDialogPaddingBottom);
  col->setSpacing(kDialogGap);
  auto* title = text(l.updateTitle(), core::headStyle(kDialogTitleSize));
  title->setObjectName(QStringLiteral("update-title"));
  ui::setAccessibleRole(title, QAccessible::Heading);
  col->addWidget(title);
  auto* body = text(l.updateBody(), ui::TextStyle{.pixelSize = kDialogBodySize, .lineHeight = 1.5});
  body->setObjectName(QStringLiteral("update-body"));
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(body);
  scroll->viewport()->setAutoFillBackground(false);
  // QScrollArea::setWidget turns auto-fill on for its widget, so this has to follow it; set
  // earlier, it would be undone and the body would paint its own background.
  body->setAutoFillBackground(false);
  col->addWidget(scroll);
  auto* actions = new QHBoxLayout;
  actions->addStretch();
  auto* later = new widgets::Button(l.updateLater(), widgets::ButtonKind::text,
                                    [box] { ui::dismissModal(box); });
  later->setObjectName(QStringLiteral("update-later"));
  // A failed launch leaves the dialog open.
  auto* download =
      new widgets::Button(l.updateDownload(), widgets::ButtonKind::filled, [box, url, launcher] {
        QPointer<QWidget> alive(box);
        bool opened = false;
        try {
          // A null launcher, a false result and a throw all leave opened false.
          opened = launcher && launcher->openUrl(url, services::LaunchMode::ExternalApplication);
        } catch (...) {
        }
        if (opened && alive) ui::dismissModal(alive);
      });
  download->setObjectName(QStringLiteral("update-download"));
  actions->addWidget(later);
  actions->addWidget(download);
  col->addLayout(actions);
  return box;
}

}  // namespace

bool UpdateCheck::running() { return inFlight; }

QUrl UpdateCheck::downloadUrl(const QString& fromBackend) {
  // StrictMode leaves a malformed address invalid instead of repairing it. A missing flag arrives
  // here as an empty string.
  const QUrl url(fromBackend, QUrl::StrictMode);
  if (widgets::isWebAddress(url)) return url;
  return QUrl(QString::fromUtf8(buildsettings::kDownloadUrl));
}

QString UpdateCheck::howTo(const l10n::L& l) { return l.autoUpdateMac(); }

QCoro::Task<void> UpdateCheck::dialog(QWidget* context, state::Container& container, QUrl url) {
  QPointer<QWidget> self(context);
  const l10n::L& l = l10n::L::of();
  // The day counts as asked even when the dialog never gets shown.
  auto marked = data::AppUpdate::markAsked(*container.read(data::prefsProvider),
                                           *container.read(data::clockProvider));
  co_await std::move(marked);
  // The context may have been destroyed during the write; the day then stays marked and no dialog
  // content is created.
  if (!self) co_return;
  services::UrlLauncher* launcher = container.read(data::servicesProvider)->urlLauncher();
  co_await ui::showDialog(self, dialogContent(l, url, launcher));
}

QCoro::Task<void> UpdateCheck::check(QWidget* context, state::Container& container) {
  if (inFlight) co_return;
  inFlight = true;
  // Made only after the early return above, so a refused call does not clear the flag of the check
  // that is running.
  GuardRelease release;
  QPointer<QWidget> self(context);
  try {
    services::PackageInfo* info = container.read(data::servicesProvider)->packageInfo();
    // Lands in the catch below and so in the debug log.
    if (!info) throw std::runtime_error("no package information");
    const QString running = info->version();
    const QMap<QString, QString> flags =
        co_await data::AppUpdate::flags(*container.read(data::dbProvider));
    if (!self) co_return;
    const QString latest = flags.value(data::AppUpdate::kLatestKey);
    // A missing flag, the same version and an older one all end here, before the day is read or
    // marked.
    if (latest.isEmpty() || data::AppUpdate::compare(latest, running) <= 0) co_return;
    if (data::AppUpdate::askedToday(*container.read(data::prefsProvider),
                                    *container.read(data::clockProvider)))
      co_return;
    const QUrl url = downloadUrl(flags.value(data::AppUpdate::kUrlKey));
    co_await dialog(self, container, url);
  } catch (...) {
    services::debugLog(QStringLiteral("app update check: ") +
                       services::errorText(std::current_exception()));
  }
}

}  // namespace settings
