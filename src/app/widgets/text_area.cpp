/*
 * Counts and cuts text by grapheme cluster, and builds on that a text field that caps its content
 * and fits its own height. Each text change runs enforce(), updateCounter() and fitHeight() in
 * that order, so the counter and the height are worked out from the text that was kept. A paste is
 * trimmed before it goes in, and enforce() catches what arrives by other ways. FieldFrame is
 * separate: it draws the outline around a field and follows the focus of its children.
 */
#include "app/widgets/text_area.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QChildEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBoundaryFinder>

#include "app/core/theme.h"
#include "platform/ui/text_direction.h"
#include "platform/ui/text_style.h"

namespace widgets {

int graphemeCount(const QString& text) {
  if (text.isEmpty()) return 0;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  int n = 0;
  while (finder.toNextBoundary() > 0) ++n;
  return n;
}

// Walks at most `max` boundaries and cuts at the last one, so a cluster is never split.
QString graphemePrefix(const QString& text, int max) {
  if (max <= 0) return {};
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  int n = 0;
  qsizetype end = 0;
  while (n < max) {
    const qsizetype next = finder.toNextBoundary();
    // The finder returns -1 past the last boundary: the text has no more than `max` clusters and
    // is returned whole.
    if (next <= 0) return text;
    end = next;
    ++n;
  }
  return text.left(end);
}

// `start` is where the current cluster begins and `copied` is how far the input has been dealt
// with. For a letter with 40 marks followed by "b", the first cluster ends at 41 but is cut at 31:
// units 0 to 30 are copied, `copied` jumps to 41, and the tail adds "b", 32 units in all.
QString capClusters(const QString& text) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  QString out;
  qsizetype start = 0, copied = 0;
  for (qsizetype next = finder.toNextBoundary(); next > 0; next = finder.toNextBoundary()) {
    qsizetype end = start;
    // A surrogate pair is one code point but two units, so the step is 2 there and the cut never
    // falls inside a pair.
    for (int points = 0; end < next && points < kMaxClusterCodePoints; ++points)
      end += QChar::isHighSurrogate(text.at(end).unicode()) && end + 1 < next ? 2 : 1;
    if (end < next) {
      out += QStringView(text).mid(copied, end - copied);
      copied = next;
    }
    start = next;
  }
  // No cluster was cut, so the input is returned without a copy being pieced together.
  if (copied == 0) return text;
  out += QStringView(text).mid(copied);
  return out;
}

void setUpBoxedField(QPlainTextEdit* field, qreal pixelSize) {
  field->setTabChangesFocus(true);
  field->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // A word longer than the line breaks anywhere, since there is no horizontal scroll bar to reach
  // its end.
  field->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  field->setFrameShape(QFrame::NoFrame);
  // The box around it is the frame; the application's own field frame would double it.
  field->setStyleSheet(
      QStringLiteral("QPlainTextEdit, QPlainTextEdit:focus {border: none;"
                     " background: transparent; padding: 0;}"));
  field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  field->document()->setDocumentMargin(2);
  field->setFont(ui::TextStyle{.pixelSize = pixelSize}.font());
  ui::followTextDirection(field);
}

TextArea::TextArea(int maxGraphemes, int minLines, int maxLines, QWidget* parent)
    : QPlainTextEdit(parent),
      max_(maxGraphemes),
      minLines_(minLines),
      maxLines_(maxLines),
      counter_(new QLabel(this)) {
  setUpBoxedField(this, 15);
  counter_->setObjectName(QStringLiteral("text-area-counter"));
  counter_->setFont(ui::TextStyle{.pixelSize = 11.5, .weight = 600}.font());
  counter_->hide();
  connect(this, &QPlainTextEdit::textChanged, this, [this] {
    enforce();
    updateCounter();
    fitHeight();
  });
  updateCounter();
  // The text has not changed yet, so the first height has to be set here.
  fitHeight();
}

void TextArea::setText(const QString& text) {
  // Setting the same text again would move the cursor, so it is left alone.
  if (text == toPlainText()) return;
  setPlainText(text);
  moveCursor(QTextCursor::End);
}

void TextArea::setLineRange(int minLines, int maxLines) {
  if (minLines == minLines_ && maxLines == maxLines_) return;
  minLines_ = minLines;
  maxLines_ = maxLines;
  fitHeight();
}

void TextArea::setCounterVisible(bool on) {
  if (on == counterOn_) return;
  counterOn_ = on;
  counter_->setVisible(on);
  setViewportMargins(0, 0, 0, counterSpace());
  updateCounter();
  fitHeight();
}

// The band under the text for the counter. It goes into both the viewport's bottom margin and the
// height from fitHeight(), so the two must use the same value.
int TextArea::counterSpace() const { return counterOn_ ? counter_->sizeHint().height() + 2 : 0; }

// A paste takes what still fits; the rest is dropped.
void TextArea::insertFromMimeData(const QMimeData* source) {
  if (!source->hasText()) return;
  const QString selected = textCursor().selectedText();
  // The selection is about to be replaced, so its clusters count as free: with a cap of 10, 8 in
  // the field and 3 of them selected, 5 fit.
  const int room = max_ - length() + graphemeCount(selected);
  if (room <= 0 && selected.isEmpty()) return;
  insertPlainText(graphemePrefix(capClusters(source->text()), std::max(room, 0)));
}

// Text past the cap is refused, whatever put it there.
void TextArea::enforce() {
  // setPlainText() below emits textChanged and so comes back here; the flag ends that inner call.
  if (enforcing_) return;
  const QString text = toPlainText();
  const QString capped = capClusters(text);
  // capClusters() only ever removes text, so an equal size means that nothing was cut.
  if (capped.size() == text.size() && graphemeCount(text) <= max_) return;
  const QString kept = graphemePrefix(capped, max_);
  enforcing_ = true;
  // setPlainText() puts the cursor at the start, so its place is noted first, and pulled back to
  // the end of the kept text if it lay beyond.
  const int pos = std::min<int>(textCursor().position(), int(kept.size()));
  setPlainText(kept);
  QTextCursor c = textCursor();
  c.setPosition(pos);
  setTextCursor(c);
  enforcing_ = false;
}

void TextArea::updateCounter() {
  if (!counterOn_) return;
  // This class is not Themed, so the tokens are looked up on each call, and changeEvent() calls
  // again when the palette changes.
  const core::Ql q = core::Ql::of(this);
  const int n = length();
  counter_->setText(QStringLiteral("%1/%2").arg(n).arg(max_));
  QPalette pal = counter_->palette();
  pal.setColor(QPalette::WindowText, n > max_ ? q.gold : q.muted);
  counter_->setPalette(pal);
  counter_->adjustSize();
  const int x = layoutDirection() == Qt::RightToLeft ? 4 : width() - counter_->width() - 4;
  counter_->move(x, height() - counter_->height() - 1);
}

void TextArea::fitHeight() {
  // The layout of a plain-text document gives its height in lines, not pixels. The inner max keeps
  // the upper bound from falling below the lower one, which std::clamp requires.
  const int lines = std::clamp(int(document()->documentLayout()->documentSize().height()),
                               minLines_, std::max(minLines_, maxLines_));
  const int h = lines * fontMetrics().lineSpacing() + int(2 * document()->documentMargin()) +
                contentsMargins().top() + contentsMargins().bottom() + counterSpace() + 4;
  // A new height causes a resize event, which calls this method again; the test ends that loop.
  // The minimum is checked too, because the height may match by chance before it has been fixed.
  if (h != height() || minimumHeight() != h) setFixedHeight(h);
  // Back to fewer lines (a collapse, a cleared text): show the text from its top again.
  if (int(document()->documentLayout()->documentSize().height()) <= maxLines_)
    verticalScrollBar()->setValue(0);
  setVerticalScrollBarPolicy(int(document()->documentLayout()->documentSize().height()) > maxLines_
                                 ? Qt::ScrollBarAsNeeded
                                 : Qt::ScrollBarAlwaysOff);
}

void TextArea::resizeEvent(QResizeEvent* e) {
  QPlainTextEdit::resizeEvent(e);
  // A new width can wrap the text into a different number of lines, and the counter has to move
  // with the corner.
  fitHeight();
  updateCounter();
}

void TextArea::changeEvent(QEvent* e) {
  QPlainTextEdit::changeEvent(e);
  if (e->type() == QEvent::PaletteChange || e->type() == QEvent::LayoutDirectionChange)
    updateCounter();
}

FieldFrame::FieldFrame(QWidget* parent) : Themed(parent) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void FieldFrame::paintEvent(QPaintEvent*) {
  const core::Ql q = ql();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QWidget* focused = QApplication::focusWidget();
  // focusWidget() is null when no widget of the application has the focus; the outline then takes
  // the line colour.
  const bool inside = focused && isAncestorOf(focused);
  p.setPen(QPen(inside ? q.ink : q.line, 1));
  p.setBrush(q.surface);
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

// Repaints the outline when a field inside gains or loses the focus.
bool FieldFrame::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) update();
  return Themed::eventFilter(watched, e);
}

void FieldFrame::childEvent(QChildEvent* e) {
  Themed::childEvent(e);
  // The child may still be under construction at this point, so only its QObject side is used.
  if (e->added() && e->child()->isWidgetType()) e->child()->installEventFilter(this);
}

}  // namespace widgets
