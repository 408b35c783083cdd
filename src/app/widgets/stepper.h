#pragma once
// A stepper at the small scale of compact panels: a minus box, the value, a plus box. A box
// without an action is faded and takes no taps, which is how the stepper shows a bound.
// A step box also stands alone (the arrows that move a line up or down).
#include <QString>
#include <functional>

#include "app/widgets/themed.h"
#include "platform/ui/tap_target.h"

namespace widgets {

class StyledText;

enum class StepGlyph { minus, plus, up, down };

// A 26 x 26 square with rounded corners and a 13 px glyph.
class StepBox final : public Themed<ui::TapTarget> {
 public:
  static constexpr int kSize = 26;

  explicit StepBox(StepGlyph glyph, QWidget* parent = nullptr);
  // None: faded and inert.
  void setAction(std::function<void()> action);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  StepGlyph glyph_;
};

class Stepper final : public QWidget {
 public:
  static constexpr int kValueWidth = 42;
  static constexpr int kWideValueWidth = 48;  // "23:30"

  // `valueWidth`: the room between the boxes; a longer value shrinks to fit it.
  explicit Stepper(int valueWidth = kValueWidth, QWidget* parent = nullptr);
  // `name` labels the two boxes for accessibility ("<name> −", "<name> +"); a null action
  // marks that bound.
  void set(const QString& name, const QString& value, std::function<void()> minus,
           std::function<void()> plus);

  StepBox* minusBox() const { return minus_; }
  StepBox* plusBox() const { return plus_; }
  StyledText* valueText() const { return value_; }

 private:
  StepBox* minus_;
  StyledText* value_;
  StepBox* plus_;
};

}  // namespace widgets
