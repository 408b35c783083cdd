#pragma once
// A text field with a label that stays: inside the box while the field is empty and
// unfocused, then small above the text, so what the field asks for is never lost.
#include <QLineEdit>

namespace widgets {

class LabeledField : public QLineEdit {
 public:
  explicit LabeledField(const QString& label, QWidget* parent = nullptr);

  QString label() const { return label_; }
  // The label sits small above the text (focus or text present).
  bool labelFloats() const { return hasFocus() || !text().isEmpty(); }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  void place();

  QString label_;
};

}  // namespace widgets
