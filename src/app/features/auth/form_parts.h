#pragma once
// Small controls the sign-in screens share: the e-mail check, text fields, buttons and the
// page frame with its bar.
#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include "app/features/auth/auth_nav.h"

class QVBoxLayout;

namespace auth {

// The one e-mail pattern of the app.
bool isEmailAddress(const QString& trimmed);
inline constexpr int kMinPasswordLength = 8;

QLineEdit* textField(const QString& name, const QString& label, bool obscured, QWidget* parent);
QPushButton* filledButton(const QString& name, const QString& label, QWidget* parent);
QPushButton* textButton(const QString& name, const QString& label, QWidget* parent,
                        bool muted = false);
// A "←" button that pops, shown only while there is a page to go back to (`shown`, the
// button or its whole bar). A screen is built before the router stacks it, so this is
// decided again whenever `screen` is shown. None without a way to pop.
QPushButton* backButton(const QString& name, const AuthNav& nav, QWidget* screen);
void showWhileCanPop(QWidget* shown, const AuthNav& nav, QWidget* screen);
// The first time `screen` shows, the focus goes to `field` (the form's first field), so
// typing starts there.
void focusFirstField(QWidget* screen, QWidget* field);
// A bar with an optional leading button and a title.
QWidget* appBar(const QString& title, QPushButton* leading, QWidget* parent);
// A scaffold around a padded column; `column` receives the column's layout.
QWidget* formPage(QWidget* bar, QVBoxLayout** column, QWidget* parent);
// Shows a small busy mark instead of the label while busy.
void setBusy(QPushButton* button, const QString& label, bool busy);

}  // namespace auth
