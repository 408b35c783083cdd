/*
 * Draws the frame around the mini window's rows and turns clicks on it into actions. The bar,
 * strip, notice and section head create their child widgets once, in the constructor, and are
 * refilled later through set, setLook or setTitle. Those calls hand new text builders to the
 * children and lay them out again, and a resize runs the same layout. Positions are counted from
 * the start edge and mirrored in one helper, so the layout code is written for one direction.
 * Clicks that need the desktop look it up through the widget and do nothing when there is none.
 */
#include "app/desktop/mini/mini_parts.h"

#include <QPainter>

#include "app/desktop/desktop.h"
#include "app/desktop/mini/mini_style.h"
#include "app/l10n/l.h"
#include "app/widgets/app_mark.h"
#include "app/widgets/delayed_tip.h"
#include "app/widgets/icon.h"
#include "app/widgets/styled_text.h"
#include "platform/ui/accessibility.h"

namespace desktop::mini {

using namespace metrics;

namespace {

constexpr int kTipDelayMs = 600;

// A box placed from the start edge of `parent`, mirrored in a right-to-left window.
void placeFromStart(QWidget* parent, QWidget* child, qreal start, qreal top, qreal width,
                    qreal height) {
  // A child 28 wide at start 10 in a parent 300 wide goes to x 10, or to 300 - 10 - 28 = 262 when
  // mirrored.
  const qreal left =
      parent->layoutDirection() == Qt::RightToLeft ? parent->width() - start - width : start;
  // Widget geometry is in whole pixels, and toAlignedRect grows the box outwards, so no part of
  // the child is cut: an edge pair of 4.5 and 32.5 becomes 4 and 33.
  child->setGeometry(QRectF(left, top, width, height).toAlignedRect());
}

// The notice's close button: a small close mark, as high as the box.
class CloseMark final : public widgets::Themed<ui::TapTarget> {
 public:
  explicit CloseMark(QWidget* parent) : Themed(parent, Role::button) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const qreal side = kNoticeCloseIconSize;
    paintMiniIcon(p, QRectF((width() - side) / 2, (height() - side) / 2, side, side), Icon::close,
                  ql().ink);
    // Painted last, so that the overlay lies over the mark.
    paintOverlay(p);
  }
};

}  // namespace

void paintMiniIcon(QPainter& p, const QRectF& box, Icon icon, const QColor& color) {
  widgets::paintIcon(p, box, miniIconName(icon), {color});
}

// The switch has no default, so a compiler that warns about enums can point at an icon added
// without a name. A value outside the enum gives an empty name.
QString miniIconName(Icon icon) {
  switch (icon) {
    case Icon::pin:
      return QStringLiteral("pin");
    case Icon::pinned:
      return QStringLiteral("pin-filled");
    case Icon::sliders:
      return QStringLiteral("sliders");
    case Icon::check:
      return QStringLiteral("check");
    case Icon::close:
      return QStringLiteral("close");
  }
  return {};
}

// Bar button.

BarButton::BarButton(QString label, Icon icon, bool active, std::function<void()> onTap,
                     QWidget* parent)
    : Themed(parent, Role::button) {
  setFixedSize(kBarButtonSize, kBarButtonSize);
  setOverlayRadius(kBarButtonCornerRadius);
  // The tip reads label_ when it asks for its text, so a label changed through set needs no second
  // attach.
  widgets::DelayedTip::attach(this, kTipDelayMs, [this] { return label_; });
  set(std::move(label), icon, active, std::move(onTap));
}

// The constructor goes through here too, so a new button and a changed one take the same steps.
// The update at the end is needed because icon_ and active_ are plain fields and changing them
// repaints nothing.
void BarButton::set(QString label, Icon icon, bool active, std::function<void()> onTap) {
  label_ = std::move(label);
  icon_ = icon;
  active_ = active;
  setAccessibleName(label_);
  setOnTap(std::move(onTap));
  update();
}

// The base class handles the event first; the repaint follows because paintEvent picks the icon's
// strength from isHovered().
void BarButton::enterEvent(QEnterEvent* e) {
  Themed::enterEvent(e);
  update();
}

void BarButton::leaveEvent(QEvent* e) {
  Themed::leaveEvent(e);
  update();
}

void BarButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QColor ink = ql().ink;
  // Scales the ink's own alpha instead of replacing it: an opaque ink is drawn at 0.55, one of
  // alpha 0.8 at 0.44.
  if (!isHovered() && !active_) ink.setAlphaF(ink.alphaF() * 0.55);
  const qreal side = kBarButtonIconSize;
  paintMiniIcon(p, QRectF((width() - side) / 2, (height() - side) / 2, side, side), icon_, ink);
}

// Bar.

Bar::Bar(QWidget* parent) : Themed(parent) {
  setObjectName(QStringLiteral("mini-bar"));
  const l10n::L& l = l10n::L::of();
  // The mark and the name are children of this button, so arrange places them inside it and not
  // inside the bar.
  app_ = new ui::TapTarget(this, ui::TapTarget::Role::button);
  app_->setObjectName(QStringLiteral("mini-open-main"));
  app_->setOverlayRadius(kBarAppCornerRadius);
  // The desktop is looked up at each click and not stored, so the bar holds no pointer that could
  // outlive it.
  app_->setOnTap([this] {
    if (Desktop* d = Desktop::of(this)) d->openMain();
  });
  widgets::DelayedTip::attach(app_, kTipDelayMs, [] { return l10n::L::of().miniOpenMain(); });
  mark_ = new widgets::AppMark(kBarMarkSize, app_);
  name_ = miniOneLine(app_);
  name_->setObjectName(QStringLiteral("mini-app-name"));
  name_->setBuild([name = l.appName()](const core::Ql& q) {
    return QList<widgets::Span>{{name, miniStyle(kBarNameSize, 800, 1.2, q.ink).withSpacing(-0.4)}};
  });
  app_->setAccessibleName(l.appName());
  asOf_ = miniOneLine(this);
  asOf_->setObjectName(QStringLiteral("mini-as-of"));
  // Trailing alignment puts the text at the far end of its box, which arrange stretches up to the
  // pin button.
  asOf_->setOptions({.maxLines = 1, .align = Qt::AlignTrailing});
  pin_ = new BarButton(
      l.miniPin(), Icon::pin, false, [this] { togglePin(); }, this);
  pin_->setObjectName(QStringLiteral("mini-pin"));
  // The settings toggle belongs to the caller and arrives with setLook; until then this button has
  // no action.
  settings_ = new BarButton(l.miniSettings(), Icon::sliders, false, nullptr, this);
  settings_->setObjectName(QStringLiteral("mini-settings-button"));
  close_ = new BarButton(
      l.miniCloseWindow(), Icon::close, false,
      [this] {
        if (Desktop* d = Desktop::of(this)) d->closeMini();
      },
      this);
  close_->setObjectName(QStringLiteral("mini-close"));
  setFixedHeight(kBarHeight);
}

void Bar::togglePin() {
  if (Desktop* d = Desktop::of(this)) d->togglePin();
}

// look_ is stored first because arrange, run at the end, decides through showsAsOf whether the
// time has a place.
void Bar::setLook(BarLook look) {
  look_ = std::move(look);
  const l10n::L& l = l10n::L::of();
  const QString asOf = look_.asOf.value_or(QString());
  // The builder keeps its own copy of the text and gets the colours as an argument, so it does not
  // depend on look_ when it runs.
  asOf_->setBuild([asOf](const core::Ql& q) {
    ui::TextStyle s = miniStyle(kBarAsOfSize, 400, 1.2, q.muted);
    // Tabular digits are equally wide, so the text does not shift when the time changes.
    s.tabular = true;
    return QList<widgets::Span>{{asOf, s}};
  });
  pin_->set(l.miniPin(), look_.pinned ? Icon::pinned : Icon::pin, look_.pinned,
            [this] { togglePin(); });
  const auto toggle = look_.toggle;
  // The check matters because a look may come without a toggle, and calling an empty std::function
  // throws.
  const auto onToggle = [toggle] {
    if (toggle) toggle();
  };
  if (look_.settingsOpen) {
    settings_->set(l.miniClose(), Icon::check, true, onToggle);
  } else {
    settings_->set(l.miniSettings(), Icon::sliders, false, onToggle);
  }
  arrange();
}

bool Bar::showsName() const { return width() >= kBarNameFrom; }
bool Bar::showsAsOf() const { return look_.asOf.has_value() && width() >= kBarAsOfFrom; }

void Bar::resizeEvent(QResizeEvent*) { arrange(); }

// Works from both ends: the app button from the start, the three icon buttons from the end, and
// the time gets what is left between them.
void Bar::arrange() {
  // Below the top rule and above the bottom rule.
  const qreal top = kBarTopRule, band = kBarHeight - kBarTopRule - kBarBottomRule;
  const qreal mid = top + band / 2;
  qreal start = kBarPaddingStart;
  const qreal end = width() - kBarPaddingEnd;
  name_->setVisible(showsName());
  // A hidden name gives up its gap as well, so the app button shrinks to the mark and the time
  // moves up to it.
  const qreal nameWidth = showsName() ? kBarMarkToNameGap + name_->sizeHint().width() : 0;
  placeFromStart(this, app_, start, mid - kBarButtonSize / 2.0, kBarMarkSize + nameWidth,
                 kBarButtonSize);
  placeFromStart(app_, mark_, 0, (kBarButtonSize - kBarMarkSize) / 2.0, kBarMarkSize, kBarMarkSize);
  if (showsName())
    placeFromStart(app_, name_, kBarMarkSize + kBarMarkToNameGap,
                   (kBarButtonSize - kBarNameHeight) / 2.0, name_->sizeHint().width(),
                   kBarNameHeight);
  start += kBarMarkSize + nameWidth + kBarAppToAsOfGap;
  // The buttons stand side by side and finish at the end padding: with 28 px buttons and an end of
  // 290, pin starts at 206, settings at 234 and close at 262.
  qreal buttons = end - 3 * kBarButtonSize;
  placeFromStart(this, pin_, buttons, mid - kBarButtonSize / 2.0, kBarButtonSize, kBarButtonSize);
  placeFromStart(this, settings_, buttons + kBarButtonSize, mid - kBarButtonSize / 2.0,
                 kBarButtonSize, kBarButtonSize);
  placeFromStart(this, close_, buttons + 2 * kBarButtonSize, mid - kBarButtonSize / 2.0,
                 kBarButtonSize, kBarButtonSize);
  asOf_->setVisible(showsAsOf());
  const qreal asOfHeight = kBarAsOfSize * 1.2;
  // On a very narrow bar the buttons can start before the time does; the floor of zero keeps the
  // width from going negative.
  placeFromStart(this, asOf_, start, mid - asOfHeight / 2, std::max<qreal>(0, buttons - start),
                 asOfHeight);
}

void Bar::paintEvent(QPaintEvent*) {
  const core::Ql q = ql();
  QPainter p(this);
  p.fillRect(rect(), q.bg);
  p.fillRect(QRectF(0, 0, width(), kBarTopRule), q.ink);
  p.fillRect(QRectF(0, height() - kBarBottomRule, width(), kBarBottomRule), q.ink);
}

// Strip.

Strip::Strip(QWidget* parent) : Themed(parent, Role::button) {
  setObjectName(QStringLiteral("mini-strip"));
  setOverlayEnabled(false);
  rank_ = miniOneLine(this);
  title_ = miniOneLine(this);
  title_->setObjectName(QStringLiteral("mini-strip-text"));
  tag_ = miniOneLine(this);
}

// Visibility is settled before arrange runs, since arrange reserves room just for the parts that
// are shown. A hidden rank or tag may keep its old text, which is replaced before it is shown
// again.
void Strip::set(std::optional<Line> line, double fontSize, QString emptyText) {
  line_ = std::move(line);
  fontSize_ = fontSize;
  const double x = fontSize;
  rank_->setVisible(line_ && line_->rank);
  tag_->setVisible(line_ && line_->tag);
  if (!line_) {
    // Without a line the earlier tap has to go, or a click would still open the last event.
    setOnTap(nullptr);
    title_->setBuild([emptyText, x](const core::Ql& q) {
      return QList<widgets::Span>{{emptyText, miniStyle(0.9 * x, 400, 1.3, q.muted)}};
    });
    setAccessibleName(emptyText);
    arrange();
    return;
  }
  // The id is copied into the tap, so a click opens the event that was set together with it.
  setOnTap([this, id = line_->id] {
    if (Desktop* d = Desktop::of(this)) d->openEvent(id);
  });
  setAccessibleName(line_->title);
  if (line_->rank) {
    const QString text = QString::number(*line_->rank);
    rank_->setBuild([text, x](const core::Ql& q) {
      ui::TextStyle s = miniStyle(x, 800, 1.2, q.ink);
      s.tabular = true;
      return QList<widgets::Span>{{text, s}};
    });
  }
  title_->setBuild([title = line_->title, x](const core::Ql& q) {
    return QList<widgets::Span>{{title, miniStyle(x, 600, 1.3, q.ink).withSpacing(-0.02 * x)}};
  });
  if (line_->tag) {
    // A solemn line trades the heavy gold tag for a lighter, muted one.
    tag_->setBuild([tag = *line_->tag, solemn = line_->solemn, x](const core::Ql& q) {
      return QList<widgets::Span>{{tag, solemn ? miniStyle(0.8 * x, 600, 1.2, q.muted)
                                               : miniStyle(0.8 * x, 800, 1.2, q.gold)}};
    });
  }
  arrange();
}

QString Strip::shownText() const { return title_->text(); }

void Strip::resizeEvent(QResizeEvent*) { arrange(); }

void Strip::arrange() {
  const double x = fontSize_;
  // The middle of the area below the top rule, not of the whole strip.
  const qreal mid = kStripTopRule + (height() - kStripTopRule) / 2.0;
  qreal start = kStripPaddingX, end = width() - kStripPaddingX;
  // isVisible would be false for the children as long as the strip itself is hidden, and a layout
  // done before showing would leave no room for them. isVisibleTo ignores the strip's own state.
  if (rank_->isVisibleTo(this)) {
    const qreal w = rank_->sizeHint().width();
    placeFromStart(this, rank_, start, mid - 0.6 * x, w, 1.2 * x);
    start += w + kStripPartGap;
  }
  if (tag_->isVisibleTo(this)) {
    const qreal w = tag_->sizeHint().width();
    // The tag's text is 0.8 of the font size with a line height of 1.2, which makes a box of 0.96:
    // at size 15 it is 14.4 high and starts 7.2 above the middle.
    placeFromStart(this, tag_, end - w, mid - 0.48 * x, w, 0.96 * x);
    end -= w + kStripPartGap;
  }
  // These factors repeat the text size and line height chosen in set and must change with them: at
  // size 15 a title gets 19.5 and the empty text 17.55.
  const qreal h = line_ ? 1.3 * x : 1.3 * 0.9 * x;
  placeFromStart(this, title_, start, mid - h / 2, std::max<qreal>(0, end - start), h);
}

void Strip::paintEvent(QPaintEvent*) {
  const core::Ql q = ql();
  QPainter p(this);
  p.fillRect(rect(), q.bg);
  p.fillRect(QRectF(0, 0, width(), kStripTopRule), q.ink);
}

// Notice.

Notice::Notice(QWidget* parent) : Themed(parent) {
  setObjectName(QStringLiteral("mini-notice"));
  text_ = miniOneLine(this);
  text_->setObjectName(QStringLiteral("mini-notice-text"));
  text_->setRole(ui::TapTarget::Role::link);
  text_->setPadding(QMarginsF(kNoticeTextPaddingStart, 0, 0, 0));
  close_ = new CloseMark(this);
  close_->setObjectName(QStringLiteral("mini-notice-close"));
}

void Notice::set(QString label, QString title, QString closeLabel, double fontSize,
                 std::function<void()> open, std::function<void()> close) {
  const double x = fontSize;
  text_->setBuild([label, title, x](const core::Ql& q) {
    const ui::TextStyle s = miniStyle(0.9 * x, 400, 1.3, q.ink);
    return QList<widgets::Span>{{label + QStringLiteral(" · "), s}, {title, s.withWeight(800)}};
  });
  text_->setOnTap(std::move(open));
  close_->setAccessibleName(closeLabel);
  close_->setOnTap(std::move(close));
  // A new font size changes the text's height without resizing the notice, so the layout is run by
  // hand. The handler never reads its event, which is why null will do here.
  resizeEvent(nullptr);
}

void Notice::resizeEvent(QResizeEvent*) {
  const qreal w = width(), h = height();
  // The height is asked for the width left beside the close button, the same width the text is
  // then given.
  const qreal textHeight = text_->heightForWidth(int(w - kNoticeCloseWidth));
  placeFromStart(this, text_, 0, (h - textHeight) / 2, std::max<qreal>(0, w - kNoticeCloseWidth),
                 textHeight);
  placeFromStart(this, close_, w - kNoticeCloseWidth, 0, kNoticeCloseWidth, h);
}

void Notice::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(QPen(ql().ink, kNoticeBorderWidth));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

// Section head.

SecHead::SecHead(QWidget* parent) : Themed(parent) {
  setFixedHeight(kHeight);
  text_ = miniOneLine(this);
  text_->setObjectName(QStringLiteral("mini-sec-head"));
  text_->setRole(ui::TapTarget::Role::heading);
}

void SecHead::setTitle(const QString& title) {
  // The shown text doubles as the stored title, so an unchanged title costs neither a new builder
  // nor a layout.
  if (title == text_->text()) return;
  text_->setBuild([title](const core::Ql& q) {
    return QList<widgets::Span>{{title, miniStyle(kSectionHeadTextSize, 800, 1.3, q.muted)}};
  });
  resizeEvent(nullptr);
}

QString SecHead::title() const { return text_->text(); }

void SecHead::resizeEvent(QResizeEvent*) {
  // 1.3 is the line height given to the text in setTitle. The box spans the full width, so it
  // needs no mirroring.
  const qreal h = kSectionHeadTextSize * 1.3;
  text_->setGeometry(
      QRectF(0, kHeight - kSectionHeadPaddingBottom - h, width(), h).toAlignedRect());
}

}  // namespace desktop::mini
