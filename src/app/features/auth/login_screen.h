#pragma once
// "/login": how to enter the app; Google, Kakao, Naver, e-mail, or no account at all.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>

#include "app/features/auth/auth_nav.h"

class QPushButton;
namespace state {
class Container;
}

namespace auth {

class SocialButton;

class LoginScreen : public QWidget {
  Q_OBJECT
 public:
  LoginScreen(state::Container& container, AuthNav nav, QWidget* parent = nullptr);
  // The social sign-in that runs: "google", "kakao", "naver", or empty.
  const QString& running() const { return running_; }

 private:
  QCoro::Task<void> run(QString key);
  void showRunning();

  state::Container& container_;
  AuthNav nav_;
  QString running_;
  SocialButton* google_;
  SocialButton* kakao_;
  SocialButton* naver_;
  QPushButton* guest_;
  QPushButton* cancel_;
};

}  // namespace auth
