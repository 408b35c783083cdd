#include "platform/router/error_page.h"

#include <QKeySequence>
#include <QLabel>
#include <QShortcut>
#include <QToolButton>

namespace router::detail {

QWidget* buildErrorPage(const QString& location, bool tooManyRedirects,
                        std::function<void()> back) {
  const QString text = tooManyRedirects ? QStringLiteral("Too many redirects: %1")
                                        : QStringLiteral("Page not found: %1");
  auto* page = new QLabel(text.arg(location));
  page->setObjectName(QStringLiteral("router-error"));
  page->setTextFormat(Qt::PlainText);
  page->setAlignment(Qt::AlignCenter);
  page->setWordWrap(true);

  auto* button = new QToolButton(page);
  button->setObjectName(QStringLiteral("router-error-back"));
  button->setText(page->layoutDirection() == Qt::RightToLeft ? QStringLiteral("\u2192")
                                                             : QStringLiteral("\u2190"));
  button->setAccessibleName(QStringLiteral("Back"));
  button->setAutoRaise(true);
  button->setFixedSize(44, 44);
  button->move(page->layoutDirection() == Qt::RightToLeft ? 0 : 8, 8);
  QObject::connect(button, &QToolButton::clicked, page, back);
  for (const QKeySequence& keys :
       {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::ALT | Qt::Key_Left)}) {
    auto* shortcut = new QShortcut(keys, page);
    shortcut->setContext(Qt::WindowShortcut);  // only while the page shows
    QObject::connect(shortcut, &QShortcut::activated, page, back);
  }
  return page;
}

}  // namespace router::detail
