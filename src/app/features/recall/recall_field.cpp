/*
 * A plain text edit that behaves like a one-paragraph input and grows with its wrapped text.
 * Typing, pasting and setText() all end in textChanged, where enforce() first cleans the content
 * and fitHeight() then measures what is left.
 */
#include "app/features/recall/recall_field.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>

#include "app/features/recall/recall_style.h"
#include "app/widgets/text_area.h"

namespace recall {
using namespace metrics;
namespace {

// The longest prefix of at most `max` UTF-16 units that does not split a surrogate pair.
QString capped(const QString& text, int max) {
  // Being longer than max makes at(n - 1) a valid index. With max 300 and a high surrogate at
  // index 299, the cut moves to 299 units, so no half character remains.
  if (text.size() <= max) return text;
  int n = max;
  if (text.at(n - 1).isHighSurrogate()) --n;
  return text.left(n);
}

}  // namespace

RecallField::RecallField(QWidget* parent) : QPlainTextEdit(parent) {
  setObjectName(QStringLiteral("recall-field"));
  widgets::setUpBoxedField(this, kFieldTextSize);
  connect(this, &QPlainTextEdit::textChanged, this, [this] {
    enforce();
    fitHeight();
  });
  fitHeight();
}

void RecallField::setText(const QString& text) {
  // Setting the same text again leaves the cursor where it is and emits no textChanged.
  if (text == toPlainText()) return;
  setPlainText(text);
  moveCursor(QTextCursor::End);
}

void RecallField::keyPressEvent(QKeyEvent* e) {
  // Modifiers are not looked at, so Shift+Enter submits too. The event is not passed on, which
  // keeps a line break out of the text.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    emit submitted(toPlainText());
    return;
  }
  QPlainTextEdit::keyPressEvent(e);
}

void RecallField::insertFromMimeData(const QMimeData* source) {
  if (!source->hasText()) return;
  QString t = source->text();
  // Replaced one for one, so a "\r\n" pair becomes two blanks.
  t.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  insertPlainText(t);
}

// Line breaks become blanks and text past the limit is refused, whatever put it there.
void RecallField::enforce() {
  if (enforcing_) return;
  const QString text = toPlainText();
  QString clean = text;
  clean.replace(QChar::ParagraphSeparator, QLatin1Char(' '))
      .replace(QLatin1Char('\n'), QLatin1Char(' '));
  clean = capped(clean, kMaxLength);
  if (clean == text) return;
  enforcing_ = true;
  // setPlainText() moves the cursor to the start, so its place is saved first. Typing at position
  // 10 of a full field gives 301 units and cursor 11; the last unit is dropped and the cursor
  // stays at 11.
  const int pos = std::min<int>(textCursor().position(), clean.size());
  setPlainText(clean);
  QTextCursor c = textCursor();
  c.setPosition(pos);
  setTextCursor(c);
  enforcing_ = false;
}

void RecallField::fitHeight() {
  // A plain text document layout gives its height in lines, not pixels. Five wrapped lines are
  // clamped to 3 and the rest is reached by scrolling.
  const int lines =
      std::clamp(int(document()->documentLayout()->documentSize().height()), 1, kMaxLines);
  const int h = lines * fontMetrics().lineSpacing() + int(2 * document()->documentMargin()) +
                contentsMargins().top() + contentsMargins().bottom() + kFieldHeightSlack;
  if (h != height()) setFixedHeight(h);
}

void RecallField::resizeEvent(QResizeEvent* e) {
  QPlainTextEdit::resizeEvent(e);
  // A new width can change the wrapping, and so the line count. fitHeight() sets the height only
  // when it differs, which ends the cycle of resize events.
  fitHeight();
}

}  // namespace recall

#include "moc_recall_field.cpp"
