#include "platform/router/error_page.h"

#include <QLabel>

namespace router::detail {

QWidget* buildErrorPage(const QString& location, bool tooManyRedirects) {
  const QString text = tooManyRedirects ? QStringLiteral("Too many redirects: %1")
                                        : QStringLiteral("Page not found: %1");
  auto* page = new QLabel(text.arg(location));
  page->setObjectName(QStringLiteral("router-error"));
  page->setTextFormat(Qt::PlainText);
  page->setAlignment(Qt::AlignCenter);
  page->setWordWrap(true);
  return page;
}

}  // namespace router::detail
