/*
 * Builds a connection note and a Retry button from the localized strings and arranges them as a
 * row or as a centred column. The shape picks only the outer object name, the note's style and the
 * layout; the button and the callback it runs are the same in both. The strings are read once, in
 * the constructor, while the colours are taken inside the build callbacks from the theme values
 * passed to them.
 */
#include "app/widgets/error_retry.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "app/l10n/l.h"
#include "app/widgets/styled_text.h"
#include "platform/ui/accessibility.h"

namespace widgets {
namespace {

// The outlined button of the theme: 1-pixel ink outline, radius 8, at least 64 x 50.
class OutlinedButton : public StyledText {
 public:
  OutlinedButton(QString label, std::function<void()> onTap) {
    setPadding(QMarginsF(20, 0, 20, 0));
    setOptions({.maxLines = 1, .align = Qt::AlignHCenter});
    ui::setAccessibleRole(this, QAccessible::Button);
    setOnTap(std::move(onTap));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setBuild([label = std::move(label)](const core::Ql& ql) {
      ui::TextStyle s;
      s.pixelSize = 15;
      s.weight = 700;
      s.letterSpacing = -0.2;
      s.color = ql.ink;
      return QList<Span>{{label, s}};
    });
  }
  // The text's own width counts only above 64: a hint 40 wide gives 64 x 50, one 90 wide gives 90
  // x 50. The Fixed policy holds the button to this size.
  QSize sizeHint() const override {
    const QSize s = StyledText::sizeHint();
    return {std::max(64, s.width()), 50};
  }
  int heightForWidth(int) const override { return 50; }

 protected:
  void paintBackground(QPainter& p) override {
    const core::Ql q = ql();
    // The half-pixel inset centres the 1-pixel pen on a pixel row, so the outline stays whole
    // inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (isPressed()) {
      p.setPen(Qt::NoPen);
      p.setBrush(q.press());
      p.drawRoundedRect(r, 8, 8);
    }
    p.setPen(QPen(q.ink, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r, 8, 8);
  }
};

}  // namespace

ErrorRetry::ErrorRetry(std::function<void()> onRetry, QWidget* parent, Shape shape)
    : Themed(parent) {
  const bool line = shape == Shape::line;
  setObjectName(line ? QStringLiteral("error-line") : QStringLiteral("error-retry"));
  const l10n::L& l = l10n::L::of();
  auto* note = new StyledText(this);
  note->setObjectName(QStringLiteral("error-retry-text"));
  note->setOptions({.align = line ? Qt::AlignLeading : Qt::AlignHCenter});
  note->setBuild([t = l.errNetwork(), line](const core::Ql& ql) {
    ui::TextStyle s;
    s.pixelSize = 14.5;
    s.lineHeight = 1.65;
    s.weight = line ? 600 : 400;
    s.color = line ? ql.ink : ql.body;
    return QList<Span>{{t, s}};
  });
  // Created without a parent; either layout below is installed on this widget and adopts the
  // button when it is added.
  button_ = new OutlinedButton(l.retry(), std::move(onRetry));
  button_->setObjectName(QStringLiteral("error-retry-button"));
  if (line) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(8);
    row->addWidget(note, 1);
    row->addWidget(button_);
    return;
  }
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(12);
  // Equal stretches above and below keep the note and button in the vertical middle.
  column->addStretch(1);
  column->addWidget(note);
  column->addWidget(button_, 0, Qt::AlignHCenter);
  column->addStretch(1);
}

}  // namespace widgets
