/*
 * Composes the top line of a card from a pill, a dot and one or two texts, and places them by hand
 * rather than with a layout. The constructor creates the children and their build functions;
 * place() then gives each one its geometry whenever the size or the reading direction changes. The
 * main text gets whatever width the others leave.
 */
#include "app/widgets/tagline.h"

#include <QEvent>
#include <cmath>

#include "app/widgets/domain_pill.h"
#include "app/widgets/status_dot.h"
#include "app/widgets/styled_text.h"

namespace widgets {
namespace {
constexpr int kPillGap = 8, kDotGap = 5, kTrailingGap = 8;
}

Tagline::Tagline(DomainPill* pill, TaglineArgs args, QWidget* parent)
    : Themed(parent), pill_(pill) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  if (pill_) pill_->setParent(this);
  dot_ = new StatusDot(args.status, this);
  text_ = new StyledText(this);
  text_->setOptions({.maxLines = 1});
  // The arguments are captured by value because the text runs this again whenever its tokens
  // change, long after the constructor has returned.
  text_->setBuild([args](const core::Ql& ql) {
    const ui::TextStyle meta = core::metaStyle(ql);
    const bool ongoing =
        args.status != QLatin1String("concluded") && args.status != QLatin1String("dormant");
    QList<Span> spans{{args.statusLabel, meta.withColor(ongoing ? ql.ink : ql.muted)}};
    if (args.highlight)
      spans.append({QStringLiteral("  ") + *args.highlight,
                    meta.withWeight(800).withColor(args.quiet ? ql.ink : ql.gold)});
    // Empty parts are skipped together with their separator, so no two dots stand side by side.
    for (const QString& part : args.parts)
      if (!part.isEmpty()) spans.append({QStringLiteral(" \u00B7 ") + part, meta});
    return spans;
  });
  if (args.trailing) {
    trailing_ = new StyledText(this);
    trailing_->setOptions({.maxLines = 1});
    trailing_->setBuild([t = *args.trailing](const core::Ql& ql) {
      return QList<Span>{{t, core::metaStyle(ql)}};
    });
  }
}

QSize Tagline::sizeHint() const {
  int h = std::max(StatusDot::kSize, text_->sizeHint().height());
  if (pill_) h = std::max(h, pill_->sizeHint().height());
  return {240, h};
}

QSize Tagline::minimumSizeHint() const { return {0, sizeHint().height()}; }

void Tagline::changeEvent(QEvent* e) {
  // A change of direction alone brings no resize event, so the boxes are mirrored from here.
  if (e->type() == QEvent::LayoutDirectionChange) place();
  Themed::changeEvent(e);
}

void Tagline::resizeEvent(QResizeEvent*) { place(); }

// At W = 300, a pill that wants 150 is cut to 120, the dot starts at 128 and the text at 140. A
// trailing text that wants 100 is cut to 90 and starts at 210, which leaves the main text 202 -
// 140 = 62. In right-to-left the dot's left edge becomes 300 - 128 - 7 = 165.
void Tagline::place() {
  const int W = width(), H = height();
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  // Boxes are laid out from the leading edge, then mirrored for right to left.
  auto put = [&](QWidget* w, int x, int width, int height) {
    const int y = (H - height) / 2;
    w->setGeometry(rtl ? W - x - width : x, y, width, height);
  };
  int x = 0;
  if (pill_) {
    const int pw = std::min(pill_->sizeHint().width(), int(std::floor(0.4 * W)));
    put(pill_, x, pw, pill_->sizeHint().height());
    x += pw + kPillGap;
  }
  put(dot_, x, StatusDot::kSize, StatusDot::kSize);
  x += StatusDot::kSize + kDotGap;
  int end = W;
  if (trailing_) {
    const int tw = std::min(trailing_->sizeHint().width(), int(std::floor(0.3 * W)));
    put(trailing_, W - tw, tw, trailing_->sizeHint().height());
    end = W - tw - kTrailingGap;
  }
  // On a very narrow line the fixed parts may pass the end; the text then gets no width rather
  // than a negative one.
  const int tw = std::max(0, end - x);
  put(text_, x, tw, text_->heightForWidth(tw));
}

}  // namespace widgets
