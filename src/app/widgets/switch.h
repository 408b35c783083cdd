#pragma once
// An on/off switch: an accent track with a round thumb. A click asks for the other value
// through the callback and does not move the switch itself, so the owner decides (after a
// save, or at once) what it shows. Accessibility sees a check box.
#include <QAbstractButton>
#include <functional>

#include "app/widgets/themed.h"

namespace widgets {

class Switch : public Themed<QAbstractButton> {
 public:
  Switch(bool on, std::function<void(bool)> onChange, QWidget* parent = nullptr);

  bool isOn() const { return isChecked(); }
  void setOn(bool on) { setChecked(on); }
  void setOnChange(std::function<void(bool)> onChange) { onChange_ = std::move(onChange); }

  QSize sizeHint() const override { return {kWidth + 8, kHeight + 12}; }
  QSize minimumSizeHint() const override { return sizeHint(); }

  static constexpr int kWidth = 42, kHeight = 24;

 protected:
  void paintEvent(QPaintEvent*) override;
  void nextCheckState() override;
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

 private:
  std::function<void(bool)> onChange_;
};

}  // namespace widgets
