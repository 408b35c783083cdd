/*
 * Puts together the "/settings" page and the desktop card that sits in its middle. The page's
 * constructor lays out the frame and the desktop card once; each later rebuild replaces only the
 * sections above and below that card, so its state outlives changes of account, settings or ads.
 * Cards are built from named rows whose values come from watched providers, and whose taps open
 * another page, call the host's desktop controls or start a coroutine. Those coroutines hold a
 * guarded pointer to their widget and check it after each wait before touching members or
 * navigating.
 */
#include "app/features/settings/settings_screen.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

#include "app/core/countries.h"
#include "app/core/hotkey_text.h"
#include "app/core/navigation.h"
#include "app/core/settings.h"
#include "app/core/theme.h"
#include "app/data/auth/auth.h"
#include "app/data/inputs.h"
#include "app/data/mini_device.h"
#include "app/data/tracking/track_repo.h"
#include "app/features/ads/ad_slots.h"
#include "app/features/auth/failure_message.h"
#include "app/features/settings/app_update_check.h"
#include "app/features/settings/settings_style.h"
#include "app/features/settings/theme_screen.h"
#include "app/features/shell/shell_slots.h"
#include "app/l10n/l.h"
#include "app/l10n/languages.h"
#include "app/widgets/app_bar.h"
#include "app/widgets/button.h"
#include "app/widgets/glass_group.h"
#include "app/widgets/page_scroll.h"
#include "app/widgets/ql_scaffold.h"
#include "app/widgets/section_label.h"
#include "app/widgets/settings_row.h"
#include "app/widgets/styled_text.h"
#include "app/widgets/switch.h"
#include "app/widgets/toast.h"
#include "app/widgets/url_open.h"
#include "build_settings.h"
#include "platform/services/package_info.h"
#include "platform/services/registry.h"
#include "platform/services/url_launcher.h"
#include "platform/ui/accessibility.h"
#include "platform/ui/modal.h"

namespace settings {
using namespace metrics;
namespace {

// Shown in the version row when package info is absent, gives an empty version or throws.
constexpr char kVersionFallback[] = "1.0.3";

// Rows that only show something leave `onTap` empty. The name is set on the row itself, so parts
// inside it need names of their own.
widgets::SettingsRow* row(const QString& name, widgets::SettingsRowContent content,
                          std::function<void()> onTap = {}) {
  auto* r = new widgets::SettingsRow(std::move(content), std::move(onTap));
  r->setObjectName(name);
  return r;
}

// The switch is named after its row: "desk-mini" gives "desk-mini-switch". It has no text of its
// own, so the title is also its accessible name. The row gets no tap handler; a change arrives
// through `onChange`.
widgets::SettingsRow* switchRow(const QString& name, const QString& title, const QString& sub,
                                bool on, std::function<void(bool)> onChange) {
  auto* sw = new widgets::Switch(on, std::move(onChange));
  sw->setObjectName(name + QStringLiteral("-switch"));
  sw->setAccessibleName(title);
  return row(name, {.title = title, .subtitle = sub, .trailing = sw});
}

// The box has no parent yet, so the caller must put it into a layout. Adding the card hands it to
// the box, and deleting the box later deletes the card too.
QWidget* section(const QString& label, QWidget* card) {
  auto* box = new QWidget;
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  col->addWidget(new widgets::SectionLabel(label));
  col->addWidget(card);
  return box;
}

// The colour row's end: the look's name, then a small square in its primary colour.
class LookValue : public QWidget {
 public:
  explicit LookValue(const QString& name) {
    setObjectName(QStringLiteral("look-value"));
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(kLookValueGap);
    h->addWidget(widgets::rowValue(name));
    auto* square = new Square;
    h->addWidget(square);
  }

 private:
  class Square : public QWidget {
   public:
    Square() { setFixedSize(kLookSwatchSize, kLookSwatchSize); }

   protected:
    // The accent is looked up at each paint and never stored, so a repaint after a change of look
    // shows the new colour.
    void paintEvent(QPaintEvent*) override {
      QPainter p(this);
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(Qt::NoPen);
      p.setBrush(core::Ql::of(this).accent);
      p.drawRoundedRect(QRectF(rect()), kLookSwatchCornerRadius, kLookSwatchCornerRadius);
    }
  };
};

widgets::StyledText* dialogText(const QString& text, const ui::TextStyle& style,
                                const QString& name) {
  auto* t = new widgets::StyledText;
  t->setObjectName(name);
  // Text and style are captured by value because the build function is kept by the widget and can
  // run after this function has returned. A colour set in the style wins; without one the text
  // takes the palette's ink.
  t->setBuild([text, style](const core::Ql& q) {
    return QList<widgets::Span>{{text, style.color ? style : style.withColor(q.ink)}};
  });
  return t;
}

// Title, body and actions of a small dialog.
QWidget* dialogBox(const QString& name, const QString& title, QWidget* body,
                   const QList<QWidget*>& actions) {
  auto* box = new QWidget;
  box->setObjectName(name);
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(kDialogPaddingX, kDialogPaddingTop, kDialogPaddingX,
                          kDialogPaddingBottom);
  col->setSpacing(kDialogGap);
  auto* head =
      dialogText(title, core::headStyle(kDialogTitleSize), name + QStringLiteral("-title"));
  ui::setAccessibleRole(head, QAccessible::Heading);
  col->addWidget(head);
  col->addWidget(body);
  auto* line = new QHBoxLayout;
  // The stretch goes in before the buttons and pushes them to the end of the line, where they keep
  // the list's order: cancel, then delete.
  line->addStretch();
  for (QWidget* a : actions) line->addWidget(a);
  col->addLayout(line);
  return box;
}

}  // namespace

// ---- the desktop card -------------------------------------------------------------------

DesktopSection::DesktopSection(QWidget* parent, state::Container* container)
    : state::ConsumerWidget(parent, container) {
  setObjectName(QStringLiteral("desk-section"));
  // Taken once and kept for the card's life. Each function in it may be empty, so every use is
  // preceded by a check.
  controls_ = read(desktopControlsSlot);
  // Without a host function to ask, both alert switches start as on.
  notify_ = controls_.notifyOn ? controls_.notifyOn() : true;
  release_ = controls_.releaseNotifyOn ? controls_.releaseNotifyOn() : true;
  holder_ = new QVBoxLayout(this);
  holder_->setContentsMargins(0, 0, 0, 0);
  // Nothing waits for this task: the card is built with what is known now, and built again once
  // the host has answered. `holder_` has to exist before `rebuildNow()`, since the rebuild adds
  // the card to it.
  askAutostart();
  rebuildNow();
}

QCoro::Task<void> DesktopSection::askAutostart() {
  // With no host function `autostart_` stays empty, which keeps the launch switch disabled for
  // good.
  if (!controls_.launchAtStartupEnabled) co_return;
  // The card can be deleted while the host is answering; the pointer then turns null and the
  // members are left alone.
  QPointer<DesktopSection> self(this);
  auto asked = controls_.launchAtStartupEnabled();
  const bool on = co_await std::move(asked);
  if (!self) co_return;
  autostart_ = on;
  scheduleRebuild();
}

// The host is told first and `notify_` follows after the wait, so a rebuild in between still draws
// the old value. Without a host function the value changes on this card alone.
QCoro::Task<void> DesktopSection::setNotify(bool on) {
  QPointer<DesktopSection> self(this);
  if (controls_.setNotify) {
    auto set = controls_.setNotify(on);
    co_await std::move(set);
  }
  if (!self) co_return;
  notify_ = on;
  scheduleRebuild();
}

// Works as `setNotify` does, for the release alerts and `release_`.
QCoro::Task<void> DesktopSection::setRelease(bool on) {
  QPointer<DesktopSection> self(this);
  if (controls_.setReleaseNotify) {
    auto set = controls_.setReleaseNotify(on);
    co_await std::move(set);
  }
  if (!self) co_return;
  release_ = on;
  scheduleRebuild();
}

// Unlike the two alert setters, this one needs the host's consent: `autostart_` takes the new
// value only when the host reports true, and without a host function nothing happens.
QCoro::Task<void> DesktopSection::setAutostart(bool on) {
  if (!controls_.setLaunchAtStartup) co_return;
  QPointer<DesktopSection> self(this);
  auto set = controls_.setLaunchAtStartup(on);
  const bool done = co_await std::move(set);
  if (!self || !done) co_return;
  autostart_ = on;
  scheduleRebuild();
}

void DesktopSection::rebuild() {
  const l10n::L& l = l10n::L::of();
  const auto tracking = watch(data::trackingProvider);
  const bool miniOn = watch(shell::miniOnProvider);
  // Archived rows are not counted: three rows with one archived give 2. Until the tracking list
  // has a value the count is 0.
  int tracked = 0;
  if (tracking.hasValue()) {
    for (const data::TrackRow& r : tracking.value()) tracked += r.archived ? 0 : 1;
  }
  // Read rather than watched: the stored shortcuts are fetched afresh on each rebuild of the card.
  const data::MiniDevice device = data::MiniDeviceStore::read(read(data::prefsProvider));

  QList<QWidget*> rows;
  rows << switchRow(QStringLiteral("desk-notify"), l.deskNotify(), l.deskNotifyTrackSub(), notify_,
                    [this](bool on) { setNotify(on); });
  rows << switchRow(QStringLiteral("desk-release"), l.releaseNotify(), l.releaseNotifySub(),
                    release_, [this](bool on) { setRelease(on); });
  rows << row(QStringLiteral("desk-notify-settings"),
              {.title = l.notifySettings(), .chevron = true},
              [this] { read(core::navigatorProvider)->push(QStringLiteral("/settings/notify")); });
  rows << row(QStringLiteral("desk-tracked"), {.title = l.notifyTrackedN(tracked), .chevron = true},
              [this] { read(core::navigatorProvider)->go(QStringLiteral("/tracking")); });
  // Copied so that the handler holds the function itself and needs no `this`. The switch's
  // position comes from `miniOnProvider`, not from a member, so there is nothing to update here
  // after a change.
  const std::function<void(bool)> setMini = controls_.setMini;
  rows << switchRow(QStringLiteral("desk-mini"), l.deskMini(), l.deskMiniSub(), miniOn,
                    [setMini](bool on) {
                      if (setMini) setMini(on);
                    });
  rows << row(QStringLiteral("desk-mini-hotkey"),
              {.title = l.miniHotkey(),
               .trailing = widgets::rowValue(core::hotkeyText(device.hotkey()), true)});
  rows << row(QStringLiteral("desk-pin-hotkey"),
              {.title = l.miniPinHotkey(),
               .trailing = widgets::rowValue(core::hotkeyText(device.pinHotkey()), true)});
  auto* autostart =
      switchRow(QStringLiteral("desk-autostart"), l.deskAutostart(), l.deskAutostartSub(),
                autostart_.value_or(false), [this](bool on) { setAutostart(on); });
  // Tells "not answered" from "off", which both draw the switch as off: an empty value leaves it
  // disabled, while an answer of false leaves it off but usable.
  autostart->trailing()->setEnabled(autostart_.has_value());
  rows << autostart;
  // This shortcut is a fixed label, unlike the two above, which come from the stored device
  // settings.
  rows << row(
      QStringLiteral("desk-quick-open"),
      {.title = l.deskHotkey(), .trailing = widgets::rowValue(core::kFixedHotkeyLabel, true)});

  // Takes all rows and switches of the last build with it, so no pointer into the card may be kept
  // across rebuilds; what must last lives in `notify_`, `release_` and `autostart_`. On the first
  // build `card_` is null and the delete does nothing.
  delete card_;
  card_ = new widgets::GlassGroup(rows);
  holder_->addWidget(card_);
}

// ---- the settings page ------------------------------------------------------------------

QString SettingsScreen::providerName(const std::optional<QString>& provider) {
  if (!provider) return {};
  // The comparison is exact and case-sensitive; an identifier that matches none of the three falls
  // through unchanged.
  if (*provider == QLatin1String("google")) return QStringLiteral("Google");
  if (*provider == QLatin1String("apple")) return QStringLiteral("Apple");
  if (*provider == QLatin1String("kakao")) return QStringLiteral("Kakao");
  return *provider;
}

SettingsScreen::SettingsScreen(QWidget* parent, state::Container* container)
    : state::ConsumerWidget(parent, container) {
  setObjectName(QStringLiteral("settings-screen"));
  const l10n::L& l = l10n::L::of();
  auto* content = new QWidget;
  holder_ = new QVBoxLayout(content);
  holder_->setContentsMargins(0, 0, 0, kListPaddingBottom);
  holder_->setSpacing(0);
  // Created without a parent, so the page's container is passed explicitly. This card and the
  // stretch after it are the fixed items that `rebuild()` inserts around.
  desktop_ = new DesktopSection(nullptr, &this->container());
  holder_->addWidget(section(l.deskSection(), desktop_));
  holder_->addStretch(1);
  auto* frame = new widgets::QlScaffold(
      widgets::pageScroll(content, QStringLiteral("settings-scroll")),
      new widgets::AppBar(l.settingsTitle(), widgets::backAction(read(core::navigatorProvider))),
      nullptr, kPageMaxWidth, this);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(frame);
  rebuildNow();
}

// The three card builders watch the sign-in state, the settings and the ad privacy flag on the
// page's behalf, so a change in one of them replaces both the top and the bottom section.
void SettingsScreen::rebuild() {
  const l10n::L& l = l10n::L::of();
  // Both old sections must go before the new ones are inserted, because deleting them takes them
  // out of the layout and leaves just the desktop card and the stretch, which the fixed indexes
  // below count on.
  delete top_;
  delete bottom_;
  top_ = section(l.account(), accountCard());
  top_->setObjectName(QStringLiteral("settings-account"));
  holder_->insertWidget(0, top_);
  bottom_ = new QWidget;
  auto* col = new QVBoxLayout(bottom_);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  col->addWidget(section(l.settingsTitle(), displayCard()));
  col->addWidget(section(l.info(), aboutCard()));
  // Index 2 is right only after the account section went in at 0: desktop, stretch becomes
  // account, desktop, stretch, and then account, desktop, bottom, stretch.
  holder_->insertWidget(2, bottom_);
}

QWidget* SettingsScreen::accountCard() {
  const l10n::L& l = l10n::L::of();
  const data::AuthState auth = watch(data::authProvider);
  QList<QWidget*> rows;
  if (!auth.user) {
    rows << row(QStringLiteral("account-guest"), {.title = l.guestMode()});
    rows << row(QStringLiteral("account-login"), {.title = l.goLogin()},
                [this] { read(core::navigatorProvider)->push(QStringLiteral("/login")); });
  } else {
    QString who = auth.user->email;
    // An account without an email is shown by its provider: an empty email with provider "kakao"
    // reads as "Kakao". With neither, the name is empty.
    if (who.isEmpty()) {
      std::optional<QString> provider;
      const auto& meta = auth.user->appMetadata;
      // The checks run in this order and stop at the first that fails, so the conversion below,
      // which would throw on another type, is reached only with a string.
      if (meta.is_object() && meta.contains("provider") && meta["provider"].is_string()) {
        provider = QString::fromStdString(meta["provider"].get<std::string>());
      }
      who = providerName(provider);
    }
    rows << row(QStringLiteral("account-who"), {.title = l.signedInAs(who)});
    // Signing out starts at once, while deletion asks in a dialog first.
    rows << row(QStringLiteral("account-logout"), {.title = l.logout()}, [this] { signOut(); });
    rows << row(QStringLiteral("account-delete"),
                {.title = l.deleteAccount(), .titleColor = QColor::fromRgba(core::kErrorColor)},
                [this] { confirmDelete(); });
  }
  auto* card = new widgets::GlassGroup(rows);
  card->setObjectName(QStringLiteral("account-card"));
  return card;
}

QWidget* SettingsScreen::displayCard() {
  const l10n::L& l = l10n::L::of();
  const core::AppSettings s = watch(core::settingsProvider);
  // The chosen locale, or the device's when none is chosen. The same key also picks the language
  // in which the country's name is shown below.
  const QString key = core::localeKey(s.locale ? *s.locale : core::deviceLocale());
  // A key with no matching language gives null, and the row then shows an empty value.
  const l10n::Language* language = l10n::languageByKey(key);
  const QString own = language ? QString::fromUtf8(language->ownName) : QString();
  QList<QWidget*> rows;
  rows << row(QStringLiteral("settings-language"),
              {.title = l.language(), .trailing = widgets::rowValue(own)}, [this] {
                read(core::navigatorProvider)->push(QStringLiteral("/settings/language"));
              });
  rows << row(
      QStringLiteral("settings-country"),
      {.title = l.country(), .trailing = widgets::rowValue(core::countryName(s.country(), key))},
      [this] { read(core::navigatorProvider)->push(QStringLiteral("/settings/country")); });
  rows << row(QStringLiteral("settings-look"),
              {.title = l.colorCustomize(), .trailing = new LookValue(themeLabel(l, s.theme))},
              [this] { read(core::navigatorProvider)->push(QStringLiteral("/settings/theme")); });
  return new widgets::GlassGroup(rows);
}

QWidget* SettingsScreen::aboutCard() {
  const l10n::L& l = l10n::L::of();
  // Watches this one flag of the ad state; it decides whether the ad privacy row exists at all.
  const bool adPrivacy =
      watch(ads::adsProvider, [](const ads::AdsState& s) { return s.privacyOptions; });
  // The handlers below that need only the container capture this pointer instead of the page, so
  // the container has to outlive the rows.
  state::Container* c = &container();
  QList<QWidget*> rows;
  rows << row(QStringLiteral("about-privacy"), {.title = l.privacyPolicy()}, [this] {
    widgets::openExternal(this, QUrl(QString::fromUtf8(buildsettings::kPrivacyUrl)));
  });
  if (adPrivacy) {
    rows << row(QStringLiteral("about-ad-privacy"), {.title = l.adPrivacySettings()},
                [c] { c->notifier(ads::adsProvider).showPrivacyOptions(); });
  }
  rows << row(QStringLiteral("about-terms"), {.title = l.terms()}, [this] {
    widgets::openExternal(this, QUrl(QString::fromUtf8(buildsettings::kTermsUrl)));
  });
  rows << row(QStringLiteral("about-support"), {.title = l.contactSupport()}, [c] {
    services::UrlLauncher* launcher = c->read(data::servicesProvider)->urlLauncher();
    // Scheme and path alone make the address "mailto:" plus the support email, with no subject or
    // body.
    QUrl mail;
    mail.setScheme(QStringLiteral("mailto"));
    mail.setPath(QString::fromUtf8(buildsettings::kSupportEmail));
    // With no launcher the tap does nothing, and an exception from it ends here instead of leaving
    // the tap handler.
    try {
      if (launcher) launcher->openUrl(mail);
    } catch (...) {
    }
  });
  rows << row(QStringLiteral("about-business"), {.title = l.businessInfo()},
              [this] { showBusinessInfo(); });
  rows << row(
      QStringLiteral("about-whats-new"), {.title = l.whatsNewTitle(), .chevron = true},
      [this] { read(core::navigatorProvider)->push(QStringLiteral("/settings/whats-new")); });
  rows << row(QStringLiteral("about-tour"), {.title = l.tourTitle(), .chevron = true},
              [this] { read(core::navigatorProvider)->push(QStringLiteral("/settings/tour")); });
  rows << row(QStringLiteral("about-auto-update"),
              {.title = l.autoUpdateHow(), .subtitle = UpdateCheck::howTo(l)});
  services::PackageInfo* info = c->read(data::servicesProvider)->packageInfo();
  QString version = QString::fromLatin1(kVersionFallback);
  // `version` already holds the fallback and is replaced only by a non-empty answer, so a throw
  // from either call leaves the fallback in place.
  try {
    if (info && !info->version().isEmpty()) version = info->version();
  } catch (...) {
  }
  rows << row(QStringLiteral("about-version"),
              {.title = l.version(), .trailing = widgets::rowValue(version)});
  return new widgets::GlassGroup(rows);
}

void SettingsScreen::showBusinessInfo() {
  const l10n::L& l = l10n::L::of();
  auto* body = dialogText(QString::fromUtf8(buildsettings::kBusinessInfo),
                          ui::TextStyle{.pixelSize = kBusinessTextSize, .lineHeight = 1.6},
                          QStringLiteral("business-text"));
  auto* ok = new widgets::Button(l.ok(), widgets::ButtonKind::text, {});
  ok->setObjectName(QStringLiteral("business-ok"));
  QWidget* box = dialogBox(QStringLiteral("business-dialog"), l.businessInfo(), body, {ok});
  // Set only now because the handler needs the box, and the box could not be made before the
  // button it contains.
  ok->setOnTap([box] { ui::dismissModal(box); });
  ui::showDialog(this, box);
}

QCoro::Task<void> SettingsScreen::signOut() {
  QPointer<SettingsScreen> self(this);
  auto out = container().notifier(data::authProvider).signOut();
  co_await std::move(out);
  // The move to "/login" waits for the sign-out to finish and is skipped if the page has gone by
  // then.
  if (self) read(core::navigatorProvider)->go(QStringLiteral("/login"));
}

// Runs in two waits, first for the dialog's answer and then for the deletion, with the page
// checked after each.
QCoro::Task<void> SettingsScreen::confirmDelete() {
  QPointer<SettingsScreen> self(this);
  const l10n::L& l = l10n::L::of();
  auto* body = dialogText(l.deleteConfirmBody(),
                          ui::TextStyle{.pixelSize = kDialogBodySize, .lineHeight = 1.5},
                          QStringLiteral("delete-body"));
  auto* cancel = new widgets::Button(l.cancel(), widgets::ButtonKind::text, {});
  cancel->setObjectName(QStringLiteral("delete-cancel"));
  auto* remove = new widgets::Button(l.delete_(), widgets::ButtonKind::text, {});
  remove->setObjectName(QStringLiteral("delete-confirm"));
  // A copy of the page's palette with the error colour as ink, applied to the delete button alone;
  // the rest of the dialog keeps its normal colours.
  core::Ql danger = core::Ql::of(this);
  danger.ink = QColor::fromRgba(core::kErrorColor);
  core::Ql::setOverride(remove, danger);
  QWidget* box =
      dialogBox(QStringLiteral("delete-dialog"), l.deleteConfirmTitle(), body, {cancel, remove});
  // The two buttons close the dialog with false or true, and that value is what the wait below
  // receives.
  cancel->setOnTap([box] { ui::closeModal(box, false); });
  remove->setOnTap([box] { ui::closeModal(box, true); });
  auto asked = ui::showDialog(this, box);
  const std::optional<QVariant> answer = co_await std::move(asked);
  // No answer at all, as when the dialog is dismissed, counts the same as false. Only an explicit
  // true goes on to the deletion.
  if (!self || !answer || !answer->toBool()) co_return;
  state::Container& c = container();
  try {
    auto deleting = c.notifier(data::authProvider).deleteAccount();
    co_await std::move(deleting);
  } catch (const data::AuthFailure& failure) {
    // The failure is shown only if the page still exists; either way the user stays signed in as
    // far as this method is concerned, with no move to "/login".
    if (self) widgets::toast(self, auth::authFailureMessage(failure, l10n::L::of()));
    co_return;
  }
  // Leaving the page during the deletion does not stop it; only the message and the navigation are
  // dropped.
  if (!self) co_return;
  // Shown before navigating, while the page it is attached to is still in place.
  widgets::toast(self, l10n::L::of().accountDeleted());
  read(core::navigatorProvider)->go(QStringLiteral("/login"));
}

// The route state is not used, as the page takes no parameters. The screen is returned without a
// parent, so the caller has to take it over.
QWidget* buildSettingsScreen(state::Container& container, const router::RouteState&) {
  return new SettingsScreen(nullptr, &container);
}

}  // namespace settings
