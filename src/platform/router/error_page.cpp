/*
 * Builds a text label giving the reason, with a back button as its child. The label has no parent,
 * so the caller must take ownership, and the button is destroyed with it.
 */
#include "platform/router/error_page.h"

#include <QLabel>
#include <QToolButton>

namespace router::detail {

QWidget* buildErrorPage(const QString& location, bool tooManyRedirects,
                        std::function<void()> back) {
  const QString text = tooManyRedirects ? QStringLiteral("Too many redirects: %1")
                                        : QStringLiteral("Page not found: %1");
  auto* page = new QLabel(text.arg(location));
  page->setObjectName(QStringLiteral("router-error"));
  // The location is arbitrary text; plain format shows any markup characters in it literally.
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
  // With the page as context, the connection ends when the page is destroyed.
  QObject::connect(button, &QToolButton::clicked, page, back);
  // The back keys reach it through the router's NavigationKeys.
  return page;
}

}  // namespace router::detail
