#pragma once
// The page's search field: a one-line entry with a search glyph in front, at least 44 high,
// following the direction of what is typed, reached with Ctrl+F.
#include <QLineEdit>

namespace widgets {

class SearchField : public QLineEdit {
 public:
  explicit SearchField(const QString& hint = {}, QWidget* parent = nullptr);

 protected:
  void changeEvent(QEvent* e) override;

 private:
  void updateIcon();
  QAction* icon_ = nullptr;
};

}  // namespace widgets
