#pragma once
// Child widgets in a row that wraps onto further lines, in reading order (mirrored in
// right to left), with fixed gaps between items and between lines.
#include <QMargins>
#include <QWidget>

namespace widgets {

class FlowBox : public QWidget {
 public:
  FlowBox(int spacing, int lineSpacing, QWidget* parent = nullptr);
  void addWidget(QWidget* w);
  void setMargins(QMargins m);
  QList<QWidget*> items() const { return items_; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent*) override;
  bool event(QEvent* e) override;

 private:
  int arrange(int width, bool apply) const;

  QList<QWidget*> items_;
  int spacing_, lineSpacing_;
  QMargins margins_;
};

}  // namespace widgets
