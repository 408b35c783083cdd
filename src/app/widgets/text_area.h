#pragma once
// A multi-line text field that counts user-perceived characters (grapheme clusters): typing
// and pasting stop at the cap, the height grows with the text between a least and a most
// number of lines, and an optional counter "n/cap" sits in the bottom end corner.
#include <QPlainTextEdit>

#include "app/widgets/themed.h"

class QLabel;

namespace widgets {

// The grapheme clusters of `text`, and its longest prefix of at most `max` of them.
int graphemeCount(const QString& text);
QString graphemePrefix(const QString& text, int max);

// Stream-safe text (UAX #15) has a starter and at most 30 marks in a cluster; thousands of
// pasted marks on one letter would count as one character and stall every layout.
inline constexpr int kMaxClusterCodePoints = 31;
// `text` with each cluster cut to its first kMaxClusterCodePoints code points.
QString capClusters(const QString& text);

// The look of a plain-text field drawn inside a box of its own: no frame, no background,
// wrapping at words, no scroll bars, following the text's direction.
void setUpBoxedField(QPlainTextEdit* field, qreal pixelSize);

class TextArea : public QPlainTextEdit {
 public:
  TextArea(int maxGraphemes, int minLines, int maxLines, QWidget* parent = nullptr);

  QString text() const { return toPlainText(); }
  void setText(const QString& text);
  int length() const { return graphemeCount(toPlainText()); }
  int maxGraphemes() const { return max_; }

  void setLineRange(int minLines, int maxLines);
  void setCounterVisible(bool on);
  bool counterVisible() const { return counterOn_; }
  QLabel* counter() const { return counter_; }
  // Whether the counter shows the over-the-cap colour.
  bool counterOver() const { return length() > max_; }

 protected:
  void insertFromMimeData(const QMimeData* source) override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  void enforce();
  void fitHeight();
  void updateCounter();
  int counterSpace() const;

  int max_, minLines_, maxLines_;
  bool counterOn_ = false;
  bool enforcing_ = false;
  QLabel* counter_;
};

// The outlined box a field sits in: the line colour, the ink colour while a field inside it
// has the keyboard focus.
class FieldFrame : public Themed<QWidget> {
 public:
  explicit FieldFrame(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent*) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void childEvent(QChildEvent* e) override;
};

}  // namespace widgets
