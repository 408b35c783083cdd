/*
 * Declares a small form whose send() runs as a coroutine and reports its own outcome.
 */
#pragma once
// "/login/reset": asks for a password-reset mail.
#include <qcoro/qcorotask.h>
#include <QWidget>

#include "app/features/auth/auth_nav.h"

class QLineEdit;
class QPushButton;
namespace state {
class Container;
}

namespace auth {

class ResetPasswordScreen : public QWidget {
  Q_OBJECT
 public:
  ResetPasswordScreen(state::Container& container, AuthNav nav, QWidget* parent = nullptr);

 private:
  QCoro::Task<void> send();

  // Held by reference, so the container must outlive the screen.
  state::Container& container_;
  AuthNav nav_;
  // True from the request's start until its answer.
  bool busy_ = false;
  QLineEdit* email_;
  QPushButton* send_;
};

}  // namespace auth
