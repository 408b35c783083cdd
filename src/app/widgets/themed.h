#pragma once
// Makes a custom-painted component follow the theme: `ql()` reads the tokens it paints
// from, and `themeChanged()` runs after a change of look or accent (by default it
// re-measures and repaints). Base is QWidget for a component that only paints, or
// ui::TapTarget for one that takes taps. An override of the tokens on the component or an
// ancestor (core::Ql::setOverride) runs `themeChanged()` as well.
#include <QEvent>
#include <QWidget>
#include <utility>

#include "app/core/theme.h"

namespace widgets {

template <class Base>
class Themed : public Base {
 public:
  template <class... Args>
  explicit Themed(Args&&... args) : Base(std::forward<Args>(args)...) {
    QObject::connect(core::themeNotifier(), &core::ThemeNotifier::themeChanged, this,
                     [this] { themeChanged(); });
  }

  core::Ql ql() const { return core::Ql::of(this); }

 protected:
  bool event(QEvent* e) override {
    if (e->type() == core::Ql::tokensChangeEvent()) {
      themeChanged();
      return true;
    }
    return Base::event(e);
  }

  virtual void themeChanged() {
    this->updateGeometry();
    this->update();
  }
};

}  // namespace widgets
