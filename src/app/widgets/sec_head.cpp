/*
 * Lays out a section heading with an optional note, trailing widget and bar above. The trailing
 * widget's width is capped by the width of the window, not of this widget, so the cap is renewed
 * on show, on the widget's own resize and, through an event filter, on the window's resize.
 */
#include "app/widgets/sec_head.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "app/widgets/styled_text.h"
#include "platform/ui/accessibility.h"

namespace widgets {

SecHead::SecHead(QString title, std::optional<QString> note, QWidget* trailing, bool rule,
                 QWidget* parent)
    : Themed(parent), trailing_(trailing), rule_(rule) {
  heading_ = new StyledText(this);
  ui::setAccessibleRole(heading_, QAccessible::Heading);
  setHeading(std::move(title), std::move(note));
  heading_->setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred));
  QSizePolicy hp = heading_->sizePolicy();
  // Lets the layout ask for a height that suits the width, as wrapped text needs.
  hp.setHeightForWidth(true);
  heading_->setSizePolicy(hp);

  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  row->addWidget(heading_, 1);
  if (trailing_) row->addWidget(trailing_, 0, Qt::AlignVCenter);

  auto* column = new QVBoxLayout(this);
  column->setSpacing(0);
  if (rule_) {
    // The top margin of 18 and the side margins of 12 must match the rectangle in paintEvent(), or
    // the bar and the text lose their alignment.
    column->setContentsMargins(12, 18, 12, 10);
    column->addSpacing(2 + 12);  // the bar is painted in this space
  } else {
    column->setContentsMargins(0, 0, 0, 8);
  }
  column->addLayout(row);
  applyLimit();
}

void SecHead::setHeading(QString title, std::optional<QString> note) {
  heading_->setBuild([title = std::move(title), note = std::move(note)](const core::Ql& ql) {
    QList<Span> spans{{title, core::headStyle(19, {.color = ql.ink})}};
    if (note) spans.append({QStringLiteral("  ") + *note, core::metaStyle(ql)});
    return spans;
  });
}

// A window 1000 wide allows the trailing widget 450.
int SecHead::trailingLimit() const { return int(window()->width() * 0.45); }

void SecHead::applyLimit() {
  if (trailing_) trailing_->setMaximumWidth(std::max(0, trailingLimit()));
}

void SecHead::showEvent(QShowEvent* e) {
  QWidget* w = window();
  // The widget may be shown in a different window than before, so the filter moves along. When it
  // is its own window, resizeEvent() already does the work.
  if (w != watchedWindow_) {
    if (watchedWindow_) watchedWindow_->removeEventFilter(this);
    watchedWindow_ = w;
    if (w != this) w->installEventFilter(this);
  }
  applyLimit();
  Themed::showEvent(e);
}

void SecHead::resizeEvent(QResizeEvent* e) {
  applyLimit();
  Themed::resizeEvent(e);
}

bool SecHead::eventFilter(QObject* watched, QEvent* e) {
  if (watched == watchedWindow_ && e->type() == QEvent::Resize) applyLimit();
  return false;
}

void SecHead::paintEvent(QPaintEvent*) {
  if (!rule_) return;
  QPainter p(this);
  // At a width of 400 the bar runs from x = 12 to 388, and from y = 18 to 20.
  p.fillRect(QRectF(12, 18, width() - 24, 2), ql().ink);
}

}  // namespace widgets
