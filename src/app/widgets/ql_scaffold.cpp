/*
 * Lays out a page as a centred column over a background that fills the whole widget. The body
 * alone has a stretch factor, so it takes the height the two bars leave, and any of the three
 * parts may be null.
 */
#include "app/widgets/ql_scaffold.h"

#include <QPainter>
#include <QVBoxLayout>

namespace widgets {

QlScaffold::QlScaffold(QWidget* body, QWidget* appBar, QWidget* bottom, int maxWidth,
                       QWidget* parent)
    : Themed(parent), body_(body), maxWidth_(maxWidth) {
  column_ = new QWidget(this);
  column_->setObjectName(QStringLiteral("scaffold-column"));
  auto* layout = new QVBoxLayout(column_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (appBar) layout->addWidget(appBar);
  if (body) layout->addWidget(body, 1);
  if (bottom) layout->addWidget(bottom);
}

void QlScaffold::resizeEvent(QResizeEvent*) {
  // At the default limit, a page 1200 wide gets a 920 column at x = 140; one 600 wide is filled
  // from x = 0.
  const int w = std::min(width(), maxWidth_);
  column_->setGeometry((width() - w) / 2, 0, w, height());
}

void QlScaffold::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), ql().bg); }

}  // namespace widgets
