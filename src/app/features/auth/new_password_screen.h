#pragma once
// "/new-password": sets a new password after a reset link; the router keeps the reader
// here until it is set or the reader leaves (signed out).
#include <qcoro/qcorotask.h>
#include <QWidget>

#include "app/features/auth/auth_nav.h"

class QLineEdit;
class QPushButton;
namespace state {
class Container;
}
namespace data {
class AuthFailure;
}

namespace auth {

// True when the failure's cause shows an expired or refused session.
bool auth401(const data::AuthFailure& failure);

class NewPasswordScreen : public QWidget {
  Q_OBJECT
 public:
  NewPasswordScreen(state::Container& container, AuthNav nav, QWidget* parent = nullptr);

 private:
  QCoro::Task<void> save();
  QCoro::Task<void> leave();
  void setBusy(bool busy);

  state::Container& container_;
  AuthNav nav_;
  bool busy_ = false;
  QLineEdit* password_;
  QLineEdit* confirm_;
  QPushButton* ok_;
  QPushButton* close_;
};

}  // namespace auth
