/*
 * Shows a line of hint text that moves through example searches with a cross-fade. The timer calls
 * tick(), which only advances position_ and schedules a rebuild; rebuild() watches the examples,
 * picks the text and hands it to show(), which sets up the fade that paintEvent() draws from
 * progress_.
 */
#include "app/widgets/rotating_hint.h"

#include <QLineEdit>
#include <QPainter>

#include "app/core/theme.h"
#include "app/data/search_examples.h"
#include "platform/ui/accessibility.h"
#include "platform/ui/reduced_motion.h"

namespace widgets {

RotatingHint::RotatingHint(QString hint, QLineEdit* controller, QWidget* parent,
                           state::Container* container)
    : state::ConsumerWidget(parent, container), hint_(std::move(hint)), controller_(controller) {
  setObjectName(QStringLiteral("rotating-hint"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  ui::setAccessibleRole(this, QAccessible::StaticText);
  setAccessibleName(hint_);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  fade_.setDuration(kFadeMs);
  fade_.setStartValue(0.0);
  fade_.setEndValue(1.0);
  connect(&fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    progress_ = v.toReal();
    update();
  });
  timer_.setInterval(kPeriodMs);
  connect(&timer_, &QTimer::timeout, this, &RotatingHint::tick);
  timer_.start();  // stops with the widget
  connect(core::themeNotifier(), &core::ThemeNotifier::themeChanged, this, [this] { update(); });
  // Comes after the fade is set up, because show() uses it. shown_ is still empty for the first
  // text, so that one appears without a fade.
  rebuildNow();
}

int RotatingHint::exampleCount() const {
  const auto value = const_cast<RotatingHint*>(this)->read(data::searchExamplesProvider);
  const auto* list = value.valueOrNull();
  return list ? int(list->size()) : 0;
}

void RotatingHint::tick() {
  if (controller_ && !controller_->text().isEmpty()) return;  // paused while typing
  const int n = exampleCount();
  // A single example has nothing to change to.
  if (n < 2) return;
  // With four examples, position 3 goes back to (3 + 1) % 4 = 0.
  position_ = (position_ + 1) % n;
  scheduleRebuild();
}

void RotatingHint::rebuild() {
  const auto value = watch(data::searchExamplesProvider);
  const auto* list = value.valueOrNull();
  if (!list || list->isEmpty()) {
    show(hint_);
  } else {
    // The list may have become shorter since the last tick, so the position is wrapped again:
    // position 4 in a list of three shows entry 1.
    show(list->at(position_ % list->size()).t);
  }
}

void RotatingHint::show(const QString& text) {
  if (text == shown_) return;  // the same text shown again does not animate
  previous_ = shown_;
  shown_ = text;
  // Stops a fade still under way before progress_ is set; the text it was bringing in is now the
  // one fading out.
  fade_.stop();
  if (previous_.isEmpty() || ui::reducedMotion()) {
    progress_ = 1;
  } else {
    progress_ = 0;
    fade_.start();
  }
  update();
}

QSize RotatingHint::sizeHint() const { return {240, 24}; }

void RotatingHint::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const core::Ql q = core::Ql::of(this);
  ui::TextStyle s;
  s.pixelSize = 15;
  s.color = q.muted;
  auto draw = [&](const QString& text, qreal opacity) {
    if (text.isEmpty() || opacity <= 0) return;
    TextLayout block({{text, s}}, {.maxLines = 1});
    const QSizeF size = block.layout(width(), layoutDirection());
    p.setOpacity(opacity);
    block.paint(p, QPointF(0, (height() - size.height()) / 2));
  };
  // The two opacities add up to 1: at progress 0.25 the old text is drawn at 0.75 and the new one
  // at 0.25.
  draw(previous_, 1 - progress_);
  draw(shown_, progress_);
}

}  // namespace widgets
