/*
 * Shows one Paragraph and answers the layout system's size questions from it. Changes to text,
 * style or options all go through rebuild(), which makes a new Paragraph from the changed part and
 * the current others, then refreshes geometry, painting and accessibility. The options asked for
 * are kept apart from those in the paragraph, where an automatic direction is already resolved to
 * the widget's. Lines are laid out on demand for the current width.
 */
#include "platform/ui/text_block.h"

#include <QAccessible>
#include <QEvent>
#include <QPainter>
#include <QStyle>

#include "platform/ui/accessibility.h"

namespace ui {

TextBlock::TextBlock(QWidget* parent) : QWidget(parent) {
  installAccessibility();
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  // Clicks fall through to what is beneath, so a text inside a tappable parent does not swallow
  // the tap.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

TextBlock::TextBlock(const QString& text, const TextStyle& style, QWidget* parent)
    : TextBlock(parent) {
  rebuild({TextSpan{.text = text}}, style, requested_);
}

ParagraphOptions TextBlock::effectiveOptions(ParagraphOptions options) const {
  if (options.direction == Qt::LayoutDirectionAuto) options.direction = layoutDirection();
  return options;
}

void TextBlock::rebuild(QList<TextSpan> spans, TextStyle style, ParagraphOptions options) {
  // Read before the paragraph is replaced, so that a new name is announced for changed text but
  // not for a mere change of style or options.
  const QString before = paragraph_.text();
  requested_ = options;
  paragraph_ = Paragraph(std::move(spans), std::move(style), effectiveOptions(options));
  updateGeometry();
  update();
  if (before != paragraph_.text()) {
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
  }
}

void TextBlock::setText(const QString& text) {
  rebuild({TextSpan{.text = text}}, paragraph_.base(), requested_);
}
void TextBlock::setSpans(QList<TextSpan> spans) {
  rebuild(std::move(spans), paragraph_.base(), requested_);
}
void TextBlock::setStyle(const TextStyle& style) { rebuild(paragraph_.spans(), style, requested_); }
void TextBlock::setOptions(const ParagraphOptions& options) {
  rebuild(paragraph_.spans(), paragraph_.base(), options);
}
void TextBlock::setMaxLines(int maxLines) {
  // Starts from the requested options, not the paragraph's: those hold a resolved direction, and
  // copying it back would stop the text from following later changes of the widget's direction.
  auto o = requested_;
  o.maxLines = maxLines;
  setOptions(o);
}
void TextBlock::setAlignment(Qt::Alignment alignment) {
  auto o = requested_;
  o.alignment = alignment;
  setOptions(o);
}
void TextBlock::setScaleDownToFit(bool on) {
  auto o = requested_;
  o.scaleDownToFit = on;
  setOptions(o);
}
void TextBlock::setColor(const QColor& color) {
  color_ = color;
  update();
}
void TextBlock::setHeading(bool heading) { heading_ = heading; }

const Paragraph& TextBlock::paragraph() const {
  paragraph_.layout(width());
  return paragraph_;
}

QSize TextBlock::sizeHint() const {
  // Measures a separate paragraph, so asking for the hint leaves the layout of the shown one
  // alone. Sizes round up: a text 80.2 wide asks for 81, where 80 would be too narrow.
  Paragraph p(paragraph_.spans(), paragraph_.base(), paragraph_.options());
  p.layout(-1);
  return {int(std::ceil(p.size().width())), int(std::ceil(p.size().height()))};
}

QSize TextBlock::minimumSizeHint() const {
  // Wrapping and scaled text can shrink to nothing wide; the height is one line.
  const int lineHeight = int(std::ceil(paragraph_.base().lineAdvance()));
  return {0, paragraph_.options().scaleDownToFit ? 0 : lineHeight};
}

bool TextBlock::hasHeightForWidth() const { return !paragraph_.options().scaleDownToFit; }

int TextBlock::heightForWidth(int width) const {
  return int(std::ceil(paragraph_.heightForWidth(width)));
}

void TextBlock::paintEvent(QPaintEvent*) {
  const Paragraph& p = paragraph();
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  qreal x = 0;
  // Example: a widget 200 wide with a scaled line of 120 leaves 80 free, so x is 80 when aligned
  // right, 40 when centred and 0 otherwise.
  const qreal free = width() - p.size().width();
  if (p.options().scaleDownToFit && free > 0) {
    // A scaled line is as wide as its text: place it as the alignment asks.
    const Qt::Alignment h = QStyle::visualAlignment(
        p.options().direction, p.options().alignment & Qt::AlignHorizontal_Mask);
    if (h & Qt::AlignRight) x = free;
    if (h & Qt::AlignHCenter) x = free / 2;
  }
  qreal y = 0;
  // A line taller than the widget stays at the top: with heights 20 and 26, y is 0 rather than -3.
  if (p.options().scaleDownToFit) y = std::max<qreal>(0, (height() - p.size().height()) / 2);
  p.draw(painter, {x, y}, color_.value_or(palette().color(QPalette::WindowText)));
}

void TextBlock::resizeEvent(QResizeEvent*) { update(); }

void TextBlock::changeEvent(QEvent* e) {
  if (e->type() == QEvent::LayoutDirectionChange) {
    // Resolves an automatic direction again, now against the new one; a direction asked for
    // explicitly stays.
    rebuild(paragraph_.spans(), paragraph_.base(), requested_);
  }
  QWidget::changeEvent(e);
}

}  // namespace ui

#include "moc_text_block.cpp"
