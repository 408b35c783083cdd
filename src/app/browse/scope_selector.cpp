/*
 * Shows a three-way choice bound to the shared scope: a click writes the provider, and the watch
 * on it leads back to rebuild, which moves the selection. The settings are watched too, because
 * the home label carries the country code.
 */
#include "app/browse/scope_selector.h"

#include <QVBoxLayout>

#include "app/browse/browse_style.h"
#include "app/core/settings.h"
#include "app/data/providers.h"
#include "app/l10n/l.h"
#include "app/widgets/seg_choice.h"

namespace browse {

QString effectiveCountry(state::Container& container) {
  const core::AppSettings s = container.read(core::settingsProvider);
  if (s.countryOverride && data::isCountryCode(*s.countryOverride)) return *s.countryOverride;
  const QString device = core::deviceCountry();
  // An override that fails the check lands here as well, so the result is a non-empty code even
  // when the device reports nothing usable.
  return data::isCountryCode(device) ? device : QStringLiteral("US");
}

ScopeSelector::ScopeSelector(QWidget* parent, state::Container* container)
    : state::ConsumerWidget(parent, container) {
  setObjectName(QStringLiteral("scope-selector"));
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  rebuildNow();
}

void ScopeSelector::rebuild() {
  const l10n::L& l = l10n::L::of();
  // Watched so the label follows a new country at once.
  const auto override =
      watch(core::settingsProvider, [](const core::AppSettings& s) { return s.countryOverride; });
  Q_UNUSED(override);
  const data::Scope scope = watch(data::scopeProvider);
  const QString label = l.scopeHome() + QLatin1Char(' ') + effectiveCountry(container());
  // The labels are handed over at construction, so only a changed label needs a new control.
  if (choice_ && label == homeLabel_) {
    choice_->setSelected(scope);
    return;
  }
  homeLabel_ = label;
  // Deleting the old control also takes it out of the layout; on the first run it is null, which
  // delete accepts.
  delete choice_;
  state::Container* c = &container();
  choice_ = new widgets::SegChoice<data::Scope>(
      {{data::Scope::all, l.scopeAll()},
       {data::Scope::home, label},
       {data::Scope::world, l.scopeWorld()}},
      scope, [c](const data::Scope& s) { c->notifier(data::scopeProvider).set(s); },
      metrics::kScopeChoiceHeight, metrics::kScopeChoiceTextSize, this);
  layout()->addWidget(choice_);
}

}  // namespace browse
