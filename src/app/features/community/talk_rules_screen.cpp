/*
 * Builds the rules page once, in the constructor, as a column of themed texts inside a scroll area
 * under an app bar. What changes afterwards is the agree button: rebuild() watches the talk user,
 * shows the button when that user is signed in and has not agreed, and keeps the rules version
 * that a tap passes to agreeToRules(). The button has to exist before the first rebuild, so
 * rebuildNow() is the constructor's last step. The two URL helpers hold no state and can be used
 * apart from the page.
 */
#include "app/features/community/talk_rules_screen.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include "app/core/theme.h"
#include "app/data/community/community.h"
#include "app/data/inputs.h"
#include "app/features/community/community_style.h"
#include "app/features/community/talk_common.h"
#include "app/l10n/l.h"
#include "app/widgets/app_bar.h"
#include "app/widgets/button.h"
#include "app/widgets/page_scroll.h"
#include "app/widgets/ql_scaffold.h"
#include "app/widgets/styled_text.h"
#include "app/widgets/url_open.h"
#include "build_settings.h"
#include "platform/services/registry.h"
#include "platform/ui/accessibility.h"

namespace community {
using namespace metrics;
namespace {

// The text and the style function are kept in the build callback, so the colours come from the
// tokens handed over at each build and are not fixed at construction.
widgets::StyledText* rulesText(const QString& value,
                               std::function<ui::TextStyle(const core::Ql&)> style) {
  auto* t = new widgets::StyledText;
  t->setBuild([value, style = std::move(style)](const core::Ql& ql) {
    return QList<widgets::Span>{{value, style(ql)}};
  });
  return t;
}

ui::TextStyle bodyStyle(const core::Ql& q) {
  return ui::TextStyle{.pixelSize = kRulesBodySize, .lineHeight = 1.65, .color = q.body};
}

}  // namespace

// A report label of "Report" gives the subject "[Report]".
QUrl rulesContactMail(const QString& address, const QString& reportLabel) {
  const QString subject = QLatin1Char('[') + reportLabel + QLatin1Char(']');
  return widgets::mailtoWith(address, subject);
}

// The fragment is added as plain text, so the page address must not carry one already.
QUrl communityTermsUrl(const QString& termsPage) {
  return QUrl(termsPage + QStringLiteral("#community"));
}

TalkRulesScreen::TalkRulesScreen(QWidget* parent, state::Container* container)
    : ConsumerWidget(parent, container) {
  setObjectName(QStringLiteral("talk-rules-screen"));
  const l10n::L& l = l10n::L::of();
  auto* content = new QWidget;
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(kRulesPaddingX, kRulesPaddingTop, kRulesPaddingX, kRulesPaddingBottom);
  col->setSpacing(0);

  auto* intro = rulesText(l.talkRulesIntro(), [](const core::Ql& q) {
    return ui::TextStyle{.pixelSize = kRulesIntroSize, .lineHeight = 1.6, .color = q.muted};
  });
  intro->setObjectName(QStringLiteral("talk-rules-intro"));
  col->addWidget(intro);
  const std::pair<QString, QString> sections[] = {
      {l.talkRulesDoTitle(), l.talkRulesDo()},
      {l.talkRulesDontTitle(), l.talkRulesDont()},
      {l.talkRulesHowTitle(), l.talkRulesHow()},
  };
  for (const auto& [title, body] : sections) {
    col->addSpacing(kRulesSectionGap);
    auto* head =
        rulesText(title, [](const core::Ql& q) { return core::serifStyle(kRulesHeadSize, q.ink); });
    ui::setAccessibleRole(head, QAccessible::Heading);
    col->addWidget(head);
    col->addSpacing(kRulesHeadGap);
    // Trimmed so that blank space around the text does not add to the fixed gaps.
    col->addWidget(rulesText(body.trimmed(), bodyStyle));
  }
  col->addSpacing(kRulesSectionGap);
  const QString address = QString::fromUtf8(buildsettings::kSupportEmail);
  auto* contact = rulesText(l.talkRulesContact(address), [](const core::Ql& q) {
    return ui::TextStyle{
        .pixelSize = kRulesContactSize, .lineHeight = 1.6, .color = q.accent, .underline = true};
  });
  contact->setObjectName(QStringLiteral("talk-rules-contact"));
  ui::setAccessibleRole(contact, QAccessible::Link);
  const QUrl mail = rulesContactMail(address, l.talkReport());
  // The registry pointer is captured as it is and must outlive the contact line. The launcher is
  // looked up at each tap, and without one the tap does nothing.
  services::Registry* registry = read(data::servicesProvider);
  contact->setOnTap([mail, registry] {
    if (services::UrlLauncher* launcher = registry->urlLauncher()) launcher->openUrl(mail);
  });
  col->addWidget(contact);
  col->addSpacing(kRulesContactToTermsGap);
  const QUrl terms = communityTermsUrl(QString::fromUtf8(buildsettings::kTermsUrl));
  auto* termsLink = new widgets::Button(l.terms(), widgets::ButtonKind::text,
                                        [this, terms] { widgets::openExternal(this, terms); });
  termsLink->setObjectName(QStringLiteral("talk-rules-terms"));
  col->addWidget(termsLink, 0, Qt::AlignLeading);
  col->addSpacing(kRulesTermsToAgreeGap);
  agree_ = new widgets::Button(l.talkAgreeBtn(), widgets::ButtonKind::filled, {});
  agree_->setObjectName(QStringLiteral("talk-rules-agree"));
  // The guarded pointer turns null when the page is destroyed, so code that runs on after the tap
  // can tell. The version is read at the tap, so it is the one from the latest rebuild.
  QPointer<QWidget> self(this);
  state::Container* c = &this->container();
  agree_->setOnTap([this, c, self] { agreeToRules(c, self, version_); });
  agree_->hide();
  col->addWidget(agree_, 0, Qt::AlignLeading);
  col->addStretch();

  auto* scroll = widgets::pageScroll(content, QStringLiteral("talk-rules-scroll"));
  auto* frame = new widgets::QlScaffold(
      scroll,
      new widgets::AppBar(l.talkRules(), widgets::backAction(read(core::navigatorProvider))));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(frame);
  rebuildNow();
}

QWidget* TalkRulesScreen::agreeButton() const { return agree_; }

void TalkRulesScreen::rebuild() {
  const auto me = watch(data::talkMeProvider);
  // An error counts as no user. With no value the button stays hidden and version_ keeps the last
  // number seen, or 1 if there was none.
  const data::TalkMe* m = me.hasError() ? nullptr : me.valueOrNull();
  const bool ask = m && m->signedIn && !m->agreed;
  if (m) version_ = m->rulesVersion;
  agree_->setVisible(ask);
}

QWidget* buildTalkRulesScreen(state::Container& container, const router::RouteState&) {
  return new TalkRulesScreen(nullptr, &container);
}

}  // namespace community
