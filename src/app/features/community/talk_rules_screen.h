#pragma once
// The community rules page ("/talk/rules"): the rules, the contact line for rights
// violations, the terms link and, for a signed-in user who has not agreed, the agree button.
#include <QUrl>

#include "platform/router/router.h"
#include "platform/state/state.h"

namespace widgets {
class Button;
}

namespace community {

// The mail that the contact line starts: subject "[" + the report label + "]".
QUrl rulesContactMail(const QString& address, const QString& reportLabel);
// The community section of the terms page.
QUrl communityTermsUrl(const QString& termsPage);

class TalkRulesScreen : public state::ConsumerWidget {
 public:
  explicit TalkRulesScreen(QWidget* parent = nullptr, state::Container* container = nullptr);
  QWidget* agreeButton() const;

 protected:
  void rebuild() override;

 private:
  widgets::Button* agree_ = nullptr;
  int version_ = 1;
};

QWidget* buildTalkRulesScreen(state::Container& container, const router::RouteState& state);

}  // namespace community
