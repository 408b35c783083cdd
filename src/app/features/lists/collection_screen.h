#pragma once
// The events of one topic tag ("/tag/:name") or one person ("/person/:name").
#include <QCoro/QCoroTask>

#include "platform/router/route.h"
#include "platform/state/state.h"

namespace browse {
class BrowseList;
}

namespace lists {

class CollectionScreen : public state::ConsumerWidget {
 public:
  // `kind` is "tag" or "person".
  CollectionScreen(QString kind, QString name, QWidget* parent = nullptr,
                   state::Container* container = nullptr);
  const QString& kind() const { return kind_; }
  const QString& name() const { return name_; }
  QString title() const;
  browse::BrowseList* list() const { return list_; }
  QCoro::Task<void> refresh();

 protected:
  void rebuild() override;

 private:
  QString kind_, name_;
  browse::BrowseList* list_;
};

QWidget* buildTagScreen(state::Container& container,
                        const router::RouteState& state);  // "/tag/:name"
QWidget* buildPersonScreen(state::Container& container,
                           const router::RouteState& state);  // "/person/:name"

}  // namespace lists
