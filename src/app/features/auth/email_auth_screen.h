#pragma once
// "/login/email": sign-in and sign-up with e-mail and password, and the follow-up once a
// confirmation mail was sent.
#include <qcoro/qcorotask.h>
#include <QWidget>

#include "app/features/auth/auth_nav.h"

class QLineEdit;
class QPushButton;
class QStackedWidget;
class QLabel;
namespace state {
class Container;
}

namespace auth {

class EmailAuthScreen : public QWidget {
  Q_OBJECT
 public:
  EmailAuthScreen(state::Container& container, AuthNav nav, QWidget* parent = nullptr);
  bool signUpMode() const { return signUp_; }

 private:
  QCoro::Task<void> submit();
  QCoro::Task<void> resend();
  void refresh();
  void findEmail();

  state::Container& container_;
  AuthNav nav_;
  bool signUp_ = false;
  bool busy_ = false;
  bool needsConfirmation_ = false;
  QString sentTo_;
  QStackedWidget* views_;
  QLabel* title_;
  QLineEdit* email_;
  QLineEdit* password_;
  QLineEdit* confirm_;
  QPushButton* submit_;
  QPushButton* resend_;
  QPushButton* mode_;
  QPushButton* forgot_;
  QPushButton* find_;
  QLabel* sentText_;
};

}  // namespace auth
