/*
 * Shows the theme page and keeps it in step with the stored settings. A tap on a tile, a swatch or
 * the reset link writes to the settings notifier and marks nothing itself; rebuild() watches the
 * settings and marks the tile and swatch that match. The selected flags in the widgets are
 * therefore copies of the settings. The constructor fills tiles_ and swatches_ and then calls
 * rebuildNow(), because rebuild() walks both lists. The default accent has no fixed colour on
 * screen: two helpers work out its fill and check mark from the current look.
 */
#include "app/features/settings/theme_screen.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/core/settings.h"
#include "app/core/theme.h"
#include "app/features/settings/settings_style.h"
#include "app/l10n/l.h"
#include "app/widgets/app_bar.h"
#include "app/widgets/button.h"
#include "app/widgets/flow_box.h"
#include "app/widgets/meta_line.h"
#include "app/widgets/page_scroll.h"
#include "app/widgets/panel.h"
#include "app/widgets/ql_scaffold.h"
#include "app/widgets/settings_row.h"
#include "app/widgets/styled_text.h"
#include "platform/ui/accessibility.h"

namespace settings {
using namespace metrics;
namespace {

// A row gives one look's colours. The order of the rows is also the order of the tiles on the
// page, since the constructor makes one tile per row.
struct TileLook {
  core::AppTheme theme;
  QRgb background, text;
};
// The tiles show each look in its own page and ink colours, whatever the current look.
constexpr TileLook kTiles[] = {{core::AppTheme::gray, 0xFFDADADD, 0xFF161618},
                               {core::AppTheme::light, 0xFFEFEFEC, 0xFF131311},
                               {core::AppTheme::dark, 0xFF0B0B0A, 0xFFF1EFEA}};

// The result refers to an entry of the constant table, so it stays valid for the whole run.
const TileLook& tileLook(core::AppTheme theme) {
  for (const TileLook& t : kTiles)
    if (t.theme == theme) return t;
  // A value without a row falls back to the gray one, so the reference is valid for callers that
  // do not check.
  return kTiles[0];
}

// The builder takes its own copy of the text because it can run after this function has returned.
// It reads the ink colour from the tokens it is given, so the heading can follow a change of look.
widgets::StyledText* heading(const QString& text, const QString& name) {
  auto* t = new widgets::StyledText;
  t->setObjectName(name);
  ui::setAccessibleRole(t, QAccessible::Heading);
  t->setBuild([text](const core::Ql& q) {
    return QList<widgets::Span>{{text, core::serifStyle(kThemeHeadingSize, q.ink)}};
  });
  return t;
}

// Puts sample widgets in a panel. The panel has no parent yet; the constructor's layout adopts it.
QWidget* preview(const l10n::L& l) {
  auto* inner = new QWidget;
  inner->setObjectName(QStringLiteral("theme-preview"));
  auto* col = new QVBoxLayout(inner);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  // The date and the counts (48 and 3) are fixed samples and do not come from the reader's data.
  col->addWidget(new widgets::MetaLine(
      {l.trackSince(QStringLiteral("2026.10.20")), l.entriesCount(48)}, l.trackNewN(3), 2));
  col->addSpacing(kPreviewMetaGap);
  auto* tagline = new widgets::StyledText;
  tagline->setBuild([t = l.tagline()](const core::Ql& q) {
    return QList<widgets::Span>{{t, core::headStyle(kPreviewTaglineSize, {.color = q.ink})}};
  });
  col->addWidget(tagline);
  col->addSpacing(kPreviewTaglineGap);
  // The preview's buttons only show the look; pressing them does nothing.
  auto* track = new widgets::Button(l.trackBtn(), widgets::ButtonKind::filled, [] {});
  track->setObjectName(QStringLiteral("theme-preview-track"));
  // Copies the button's tokens and replaces just the accent pair, so the chosen accent does not
  // reach this button. The search button below gets no override, which lets the two be compared.
  core::Ql gold = core::Ql::of(track);
  gold.accent = QColor::fromRgba(0xFFC9A86A);
  gold.onAccent = QColor::fromRgba(0xFF14120F);
  core::Ql::setOverride(track, gold);
  track->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  col->addWidget(track);
  col->addSpacing(kPreviewButtonGap);
  auto* search = new widgets::Button(l.search(), widgets::ButtonKind::filled, [] {});
  search->setObjectName(QStringLiteral("theme-preview-search"));
  search->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  col->addWidget(search);
  return new widgets::Panel(inner);
}

}  // namespace

// There is no default case, so a compiler can warn when a look is added without a label. Light
// leaves the switch and shares the last return, which also serves a value outside the enum.
QString themeLabel(const l10n::L& l, core::AppTheme theme) {
  switch (theme) {
    case core::AppTheme::gray:
      return l.themeGray();
    case core::AppTheme::dark:
      return l.themeDark();
    case core::AppTheme::light:
      break;
  }
  return l.themeLight();
}

// Built on the first call and shared from then on. A colour's position becomes the number in its
// swatch's object name, so a new order renames the swatches.
const QList<QRgb>& accentPalette() {
  static const QList<QRgb> palette = {core::kDefaultAccent, 0xFFE07A1F, 0xFFC9A227,
                                      0xFF2F8F5B,           0xFF1F7A8C, 0xFF2D5BD3,
                                      0xFF6B4FD3,           0xFFC2417F, 0xFF5B5B5B};
  return palette;
}

// In the dark look the default accent is filled with 0xFFF1EFEA and in the light look with
// 0xFF131311, while 0xFFE07A1F is painted as itself in all three looks.
QColor swatchFill(QRgb swatch, core::AppTheme theme) {
  if (swatch != core::kDefaultAccent) return QColor::fromRgba(swatch);
  return QColor::fromRgba(tileLook(theme).text);
}

// The mark must contrast with what swatchFill() returns. The default accent's fill is near white
// in the dark look, so its mark is dark; in gray and light the fill is near black and the mark is
// white. Other colours leave the choice to core::onAccent().
QColor swatchCheck(QRgb swatch, core::AppTheme theme) {
  if (swatch != core::kDefaultAccent) return core::onAccent(QColor::fromRgba(swatch));
  return theme == core::AppTheme::dark ? QColor::fromRgba(0xFF14120F) : QColor(Qt::white);
}

ThemeTile::ThemeTile(core::AppTheme theme, QString label, QWidget* parent)
    : ui::TapTarget(parent), theme_(theme), label_(std::move(label)) {
  setOverlayRadius(kTileCornerRadius);
  // Reads label_ and not label, whose content has already been moved into the member.
  setAccessibleName(label_);
  setMinimumHeight(kTileMinHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Keeps a flag for paintEvent() and gives the base the same value, so the two agree. update() only
// schedules the repaint.
void ThemeTile::setSelected(bool on) {
  selected_ = on;
  ui::TapTarget::setSelected(on);
  update();
}

void ThemeTile::paintEvent(QPaintEvent*) {
  const core::Ql q = core::Ql::of(this);
  const TileLook& look = tileLook(theme_);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal border = selected_ ? kTileSelectedBorderWidth : kTileBorderWidth;
  // A pen is centred on its path, so the box is inset by half the border to keep the stroke inside
  // the widget. A border of 2, for example, needs an inset of 1 on each side.
  const QRectF box = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
  // The border takes the current look's tokens because it has to stand out from the page around
  // it; the fill and the label use the tile's own look.
  p.setPen(QPen(selected_ ? q.ink : q.muted, border));
  p.setBrush(QColor::fromRgba(look.background));
  p.drawRoundedRect(box, kTileCornerRadius, kTileCornerRadius);
  QFont f = font();
  f.setPixelSize(kTileTextSize);
  f.setWeight(QFont::Bold);
  p.setFont(f);
  const QFontMetricsF fm(f);
  const qreal textH = fm.height();
  // The check mark, the gap and the label are centred as one block, so selecting a tile moves its
  // label down. With a check of 20, a gap of 4 and text 16 high, the block is 40: it starts 20
  // above the centre and the label starts 4 below it.
  const qreal blockH = selected_ ? kTileCheckSize + kTileCheckGap + textH : textH;
  qreal top = box.center().y() - blockH / 2;
  const QColor ink = QColor::fromRgba(look.text);
  if (selected_) {
    widgets::paintCheckMark(p, QPointF(box.center().x(), top + kTileCheckSize / 2), kTileCheckSize,
                            ink);
    top += kTileCheckSize + kTileCheckGap;
  }
  p.setPen(ink);
  p.drawText(
      QRectF(box.left() + kTileTextPaddingX, top, box.width() - 2 * kTileTextPaddingX, textH),
      Qt::AlignCenter, label_);
  // Comes last so that the overlay lies over the fill and the label.
  paintOverlay(p);
}

// The accessible name is the colour in the form "#e07a1f", without its alpha. It is taken from the
// palette colour, so for the default accent it differs from the fill on screen and stays the same
// in every look.
Swatch::Swatch(QRgb colour, QWidget* parent) : ui::TapTarget(parent), colour_(colour) {
  setOverlayRadius(kSwatchCornerRadius);
  setFixedSize(kSwatchSize, kSwatchSize);
  setAccessibleName(QColor::fromRgba(colour).name());
}

// fill_ and check_ hold invalid colours until the first call. colour_ is not touched: it
// identifies the swatch and is what a tap stores, whatever fill is painted for it.
void Swatch::setState(QColor fill, QColor check, bool selected) {
  fill_ = fill;
  check_ = check;
  selected_ = selected;
  ui::TapTarget::setSelected(selected);
  update();
}

void Swatch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(fill_);
  p.drawRoundedRect(QRectF(rect()), kSwatchCornerRadius, kSwatchCornerRadius);
  if (selected_) {
    // The ring is drawn over the fill and inset by half its width, so selection does not change
    // the swatch's size or move its neighbours.
    p.setPen(QPen(core::Ql::of(this).ink, kSwatchRingWidth));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(kSwatchRingWidth / 2, kSwatchRingWidth / 2,
                                              -kSwatchRingWidth / 2, -kSwatchRingWidth / 2),
                      kSwatchRingCornerRadius, kSwatchRingCornerRadius);
    widgets::paintCheckMark(p, QRectF(rect()).center(), kSwatchCheckSize, check_);
  }
  paintOverlay(p);
}

ThemeScreen::ThemeScreen(QWidget* parent, state::Container* container)
    : state::ConsumerWidget(parent, container) {
  setObjectName(QStringLiteral("theme-screen"));
  const l10n::L& l = l10n::L::of();
  // The parameter hides the base's container() and may be null, hence the call through this. The
  // tap handlers keep the pointer, so the container has to outlive the page.
  state::Container* c = &this->container();

  auto* content = new QWidget;
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(kThemePagePadding, kThemePagePadding, kThemePagePadding,
                          kThemePagePadding);
  col->setSpacing(0);

  auto* head = new QHBoxLayout;
  head->addWidget(heading(l.theme(), QStringLiteral("theme-heading")), 1);
  // Built from the tokens, so it follows the look it resets.
  auto* resetLink = new widgets::StyledText;
  resetLink->setBuild([t = l.miniReset()](const core::Ql& q) {
    return QList<widgets::Span>{
        {t, ui::TextStyle{
                .pixelSize = kResetLinkSize, .weight = 500, .color = q.muted, .underline = true}}};
  });
  resetLink->setPadding(QMarginsF(0, kResetLinkPaddingY, 0, kResetLinkPaddingY));
  resetLink->setRole(ui::TapTarget::Role::link);
  resetLink->setOnTap([this] { reset(); });
  resetLink->setObjectName(QStringLiteral("theme-reset"));
  head->addWidget(resetLink);
  col->addLayout(head);
  col->addSpacing(kHeadToTilesGap);

  auto* tileRow = new QHBoxLayout;
  // Negative side margins let the row reach past the page column by the overhang on both sides.
  tileRow->setContentsMargins(-kTileRowOverhang, 0, -kTileRowOverhang, 0);
  tileRow->setSpacing(kTileGap);
  for (const TileLook& look : kTiles) {
    auto* tile = new ThemeTile(look.theme, themeLabel(l, look.theme));
    tile->setObjectName(QStringLiteral("theme-tile-") + core::themeName(look.theme));
    const core::AppTheme theme = look.theme;
    // Stores the choice and leaves the tile alone; the mark moves when rebuild() sees the new
    // setting.
    tile->setOnTap([c, theme] { c->notifier(core::settingsProvider).setTheme(theme); });
    // Equal stretch factors give the tiles equal shares of the row, whatever the length of their
    // labels.
    tileRow->addWidget(tile, 1);
    tiles_ << tile;
  }
  col->addLayout(tileRow);
  col->addSpacing(kBlockGap);

  col->addWidget(heading(l.accentColor(), QStringLiteral("accent-heading")));
  col->addSpacing(kHeadingToBlockGap);
  auto* swatchBox = new widgets::FlowBox(kSwatchGap, kSwatchGap);
  swatchBox->setObjectName(QStringLiteral("accent-swatches"));
  for (int i = 0; i < accentPalette().size(); ++i) {
    const QRgb colour = accentPalette()[i];
    auto* swatch = new Swatch(colour);
    swatch->setObjectName(QStringLiteral("accent-swatch-%1").arg(i));
    // Stores the palette colour and not the painted fill, since rebuild() compares the stored
    // accent with colour().
    swatch->setOnTap(
        [c, colour] { c->notifier(core::settingsProvider).setAccent(QColor::fromRgba(colour)); });
    swatchBox->addWidget(swatch);
    swatches_ << swatch;
  }
  col->addWidget(swatchBox);
  col->addSpacing(kBlockGap);

  col->addWidget(heading(l.preview(), QStringLiteral("preview-heading")));
  col->addSpacing(kHeadingToBlockGap);
  col->addWidget(preview(l));
  col->addStretch(1);

  auto* bar =
      new widgets::AppBar(l.colorCustomize(), widgets::backAction(read(core::navigatorProvider)));
  auto* frame =
      new widgets::QlScaffold(widgets::pageScroll(content, QStringLiteral("theme-scroll")), bar,
                              nullptr, kPageMaxWidth, this);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(frame);
  // Has to come after both lists are filled. Until this pass no tile is marked and the swatches
  // have no colours to paint.
  rebuildNow();
}

// Makes the same two notifier calls as the taps, so the marks follow through rebuild() and need no
// handling here.
void ThemeScreen::reset() {
  auto& settings = container().notifier(core::settingsProvider);
  settings.setTheme(core::AppTheme::gray);
  settings.setAccent(QColor::fromRgba(core::kDefaultAccent));
}

void ThemeScreen::rebuild() {
  const core::AppSettings s = watch(core::settingsProvider);
  for (ThemeTile* tile : tiles_) tile->setSelected(tile->theme() == s.theme);
  // The comparison covers all four channels, alpha included. A stored accent that is not in the
  // palette leaves the swatches unmarked.
  const QRgb stored = s.accent.rgba();
  for (Swatch* swatch : swatches_) {
    // Both colours are worked out again on each pass because the default accent's swatch changes
    // with the look even when the accent does not.
    swatch->setState(swatchFill(swatch->colour(), s.theme), swatchCheck(swatch->colour(), s.theme),
                     swatch->colour() == stored);
  }
}

// The page takes nothing from the route, so the state is unused. The widget is returned without a
// parent and the caller has to adopt it.
QWidget* buildThemeScreen(state::Container& container, const router::RouteState&) {
  return new ThemeScreen(nullptr, &container);
}

}  // namespace settings
