#pragma once
// The recall description field: wraps over one to three lines, holds at most 300
// characters and no line breaks; Enter submits.
#include <QPlainTextEdit>

namespace recall {

class RecallField : public QPlainTextEdit {
  Q_OBJECT

 public:
  static constexpr int kMaxLength = 300, kMaxLines = 3;

  explicit RecallField(QWidget* parent = nullptr);
  QString text() const { return toPlainText(); }
  void setText(const QString& text);

 signals:
  void submitted(const QString& text);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void insertFromMimeData(const QMimeData* source) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void enforce();
  void fitHeight();
  bool enforcing_ = false;
};

}  // namespace recall
