#include "app/browse/country_confirm.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "app/browse/browse_style.h"
#include "app/core/countries.h"
#include "app/core/navigation.h"
#include "app/core/settings.h"
#include "app/data/inputs.h"
#include "app/l10n/l.h"
#include "app/widgets/button.h"
#include "app/widgets/styled_text.h"
#include "platform/prefs/store.h"
#include "platform/ui/accessibility.h"
#include "platform/ui/modal.h"

namespace browse {
namespace {

const QString kAsked = QString::fromLatin1(kPrefCountryAsked);

// Keeps a click on the scrim from closing the dialog: only an answer (or Esc) ends it.
class ScrimGuard : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonRelease)
      return false;
    auto* host = qobject_cast<ui::ModalHost*>(watched);
    if (!host) return false;
    const QPoint at = static_cast<QMouseEvent*>(e)->position().toPoint();
    return !host->panel()->geometry().contains(at);
  }
};

QWidget* dialogContent(const l10n::L& l, const QString& name) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("country-confirm-dialog"));
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(metrics::kDialogPaddingX, metrics::kDialogPaddingTop,
                          metrics::kDialogPaddingX, metrics::kDialogPaddingBottom);
  col->setSpacing(metrics::kDialogGap);
  auto* title = new widgets::StyledText;
  title->setObjectName(QStringLiteral("country-confirm-title"));
  ui::setAccessibleRole(title, QAccessible::Heading);
  title->setBuild([t = l.myCountryAsk(name)](const core::Ql& ql) {
    return QList<widgets::Span>{{t, core::headStyle(metrics::kDialogTitleSize).withColor(ql.ink)}};
  });
  auto* why = new widgets::StyledText;
  why->setBuild([t = l.myCountryWhy()](const core::Ql& ql) {
    return QList<widgets::Span>{
        {t, ui::TextStyle{
                .pixelSize = metrics::kDialogBodySize, .lineHeight = 1.65, .color = ql.ink}}};
  });
  col->addWidget(title);
  col->addWidget(why);
  auto* actions = new QHBoxLayout;
  actions->addStretch();
  auto* other = new widgets::Button(l.myCountryOther(), widgets::ButtonKind::text,
                                    [box] { ui::closeModal(box, CountryConfirm::kAnswerOther); });
  other->setObjectName(QStringLiteral("country-confirm-other"));
  auto* yes = new widgets::Button(l.myCountryYes(), widgets::ButtonKind::filled,
                                  [box] { ui::closeModal(box, CountryConfirm::kAnswerYes); });
  yes->setObjectName(QStringLiteral("country-confirm-yes"));
  actions->addWidget(other);
  actions->addWidget(yes);
  // Enter answers yes, as the filled button promises; Tab still reaches the other answer.
  box->setFocusProxy(yes);
  col->addLayout(actions);
  return box;
}

}  // namespace

CountryConfirm::CountryConfirm(state::Container& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("country-confirm"));
  setFixedSize(0, 0);
  prefs::Store* store = this->container().read(data::prefsProvider);
  if (store->getString(QString::fromLatin1(core::kPrefCountryAt))) return;
  if (store->getBool(kAsked).value_or(false)) return;
  scheduled_ = true;
  QTimer::singleShot(0, this, [this] { ask(); });
}

QCoro::Task<void> CountryConfirm::ask() {
  QPointer<CountryConfirm> self(this);
  prefs::Store* store = container().read(data::prefsProvider);
  // Another copy on another screen may have asked since this one was made.
  if (store->getBool(kAsked).value_or(false)) co_return;
  // Named: g++ 12 destroys a temporary inside a co_await expression twice.
  auto written = store->setBool(kAsked, true);
  co_await std::move(written);
  if (!self) co_return;

  state::Container& c = container();
  const core::AppSettings s = c.read(core::settingsProvider);
  const QString country = s.countryOverride.value_or(core::deviceCountry());
  const QString lang = core::localeKey(s.locale.value_or(core::deviceLocale()));
  const QString name = core::countryName(country, lang);
  const l10n::L& l = l10n::L::of();

  // The host is made here rather than by ui::showDialog, whose awaiter is a temporary
  // inside co_await (g++ 12 destroys it twice); named, it is destroyed once.
  auto* host = new ui::ModalHost(window(), dialogContent(l, name), {.kind = ui::ModalKind::dialog});
  host->installEventFilter(new ScrimGuard(host));
  // The answer is read from the shared state after the wait: g++ 12 miscompiles a local
  // initialised from this co_await.
  const std::shared_ptr<ui::ModalHost::State> state = host->state();
  ui::ModalAwaiter closed{state};
  co_await closed;
  if (!self) co_return;
  const std::optional<QVariant> answer = state->result;

  if (ui::resultAs<int>(answer) == kAnswerOther) {
    c.read(core::navigatorProvider)->push(QStringLiteral("/settings/country"));
    co_return;
  }
  auto stored = c.notifier(core::settingsProvider).setCountry(country);
  co_await std::move(stored);
}

}  // namespace browse
