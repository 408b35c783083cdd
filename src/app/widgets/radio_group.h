#pragma once
// One choice among a few options: a column of rows, each a round mark and its label, drawn
// in the theme's colours. Tapping a row or its mark selects it.
#include <QRadioButton>
#include <QWidget>

#include <vector>

class QButtonGroup;

namespace widgets {

struct RadioOption {
  QString value;  // also names the row's mark ("radio-<value>")
  QString label;
};

class RadioMark : public QRadioButton {
 public:
  explicit RadioMark(QWidget* parent = nullptr);
  QSize sizeHint() const override { return {kSize + 12, kSize + 12}; }
  QSize minimumSizeHint() const override { return sizeHint(); }
  static constexpr int kSize = 18;

 protected:
  void paintEvent(QPaintEvent*) override;
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

class RadioGroup : public QWidget {
 public:
  RadioGroup(std::vector<RadioOption> options, QString selected, QWidget* parent = nullptr);
  QString value() const;
  void select(const QString& value);
  RadioMark* mark(const QString& value) const;

 private:
  std::vector<RadioOption> options_;
  std::vector<RadioMark*> marks_;
  QButtonGroup* group_;
};

}  // namespace widgets
