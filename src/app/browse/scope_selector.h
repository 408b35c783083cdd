#pragma once
// The audience scope of every list: all, the reader's country, the rest of the world.
#include "app/data/scope.h"
#include "platform/state/state.h"

namespace widgets {
template <class T>
class SegChoice;
}

namespace browse {

class ScopeSelector : public state::ConsumerWidget {
 public:
  explicit ScopeSelector(QWidget* parent = nullptr, state::Container* container = nullptr);
  widgets::SegChoice<data::Scope>* choice() const { return choice_; }
  QString homeLabel() const { return homeLabel_; }

 protected:
  void rebuild() override;

 private:
  widgets::SegChoice<data::Scope>* choice_ = nullptr;
  QString homeLabel_;
};

// The country the home scope means: the override when it is a valid code, else the device's.
QString effectiveCountry(state::Container& container);

}  // namespace browse
