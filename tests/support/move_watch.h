#pragma once
// Which widgets a layout moved or resized: installed as an event filter on each.
#include <QEvent>
#include <QObject>
#include <QSet>

namespace testsupport {

class MoveWatch : public QObject {
 public:
  QSet<QObject*> touched;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Move || e->type() == QEvent::Resize) touched.insert(o);
    return false;
  }
};

}  // namespace testsupport
