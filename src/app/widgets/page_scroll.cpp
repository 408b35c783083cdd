#include "app/widgets/page_scroll.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QPointer>
#include <QScrollArea>

namespace widgets {
namespace {

// Qt scrolls a control into view only when the Tab move starts inside the same scroll area;
// one that comes from outside (the app bar, another area) is left hidden without this.
class FocusScrolling final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() != QEvent::FocusIn || !watched->isWidgetType()) return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
    if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason &&
        reason != Qt::ShortcutFocusReason) {
      return false;  // a click lands on what is already seen
    }
    auto* w = static_cast<QWidget*>(watched);
    // The innermost area first, so each outer one sees the control where the inner one put it.
    for (QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
      auto* area = qobject_cast<QScrollArea*>(p);
      if (area && area->widget() && area->widget()->isAncestorOf(w)) area->ensureWidgetVisible(w);
    }
    return false;
  }
};

}  // namespace

QScrollArea* pageScroll(QWidget* content, const QString& objectName) {
  auto* scroll = new QScrollArea;
  scroll->setObjectName(objectName);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  // Tab goes to the controls inside; the page keys scroll it without the focus.
  scroll->setFocusPolicy(Qt::NoFocus);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(content);
  scroll->viewport()->setAutoFillBackground(false);
  content->setAutoFillBackground(false);
  return scroll;
}

void installFocusScrolling() {
  static QPointer<FocusScrolling> installed;
  if (installed || !QCoreApplication::instance()) return;
  installed = new FocusScrolling(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(installed);
}

}  // namespace widgets
