#pragma once
// The theme tokens (`Ql`) every view paints from, and the visual theme built from them.
// Qt has no theme extensions: the application object keeps the current `Ql` in one place
// (`Ql::setCurrent`) and every component repaints on `themeNotifier()->themeChanged`.
#include <QColor>
#include <QObject>
#include <QPalette>
#include <QString>
#include <QStringView>

#include <optional>

#include "app/core/locale_settings.h"
#include "platform/ui/box_decoration.h"
#include "platform/ui/text_style.h"

class QWidget;

namespace core {

using ui::BoxDecoration;
using ui::TextStyle;

inline constexpr char kFontFamily[] = "Pretendard";
inline constexpr QRgb kErrorColor = 0xFFB3261E;

// A topic domain's colours: text and tint background.
struct DomainColors {
  QColor text;
  QColor tint;
  friend bool operator==(const DomainColors&, const DomainColors&) = default;
};

// "politics", "international", "economy" (economy, finance, stock, real_estate) or "society".
QString domainOf(QStringView category);

// Text colour on a chosen accent: white when its relative luminance is at most 0.30.
QColor onAccent(const QColor& colour);
QColor onAccentForLuminance(double luminance);   // white when 1.05 / (L + 0.05) >= 3
double relativeLuminance(const QColor& colour);  // sRGB, as for contrast ratios

class Ql {
 public:
  QColor bg;         // page background
  QColor surface;    // card, sheet and dialog surface
  QColor sunken;     // recessed surface
  QColor ink;        // main text and foreground
  QColor muted;      // secondary (meta) text
  QColor body;       // running body text
  QColor line;       // rules, dividers, hairlines
  QColor accent;     // filled buttons, switch tracks, primary colour
  QColor onAccent;   // text on the accent
  QColor gold;       // highlight text (lead words, badges)
  QColor highlight;  // translucent highlight background
  bool dark = false;
  AppTheme theme = AppTheme::light;

  // The tokens of a look; the default accent keeps the look's own monochrome pair.
  static Ql build(AppTheme theme, const QColor& accent = QColor::fromRgba(kDefaultAccent));

  // The tokens for a widget: an override set on it or an ancestor (setOverride), else the
  // current set, else the fallback (dark look when the palette is dark, else gray).
  static Ql of(const QWidget* widget = nullptr);
  static void setCurrent(const Ql& ql);  // emits themeNotifier()->themeChanged
  static void clearCurrent();            // back to the fallback (tests)
  static std::optional<Ql> current();
  // A subtree with its own tokens (previews of another look, a button in the error colour);
  // nullopt removes it. Every widget of the subtree gets a tokensChangeEvent().
  static void setOverride(QWidget* widget, const std::optional<Ql>& ql);
  // The event type sent to the widgets whose tokens an override changed.
  static int tokensChangeEvent();

  QColor press() const;  // ink at 6 %: pressed, hovered and focused overlays
  QColor edge() const;   // ink at 9 %: card borders, chip outlines
  QColor shade() const;  // ink at 7 %: card shadows

  DomainColors dom(QStringView domain) const;

  // The token set does not blend: `other` from t >= 0.5, else this; no other: this.
  Ql lerp(const Ql* other, double t) const;

  friend bool operator==(const Ql&, const Ql&) = default;
};

// Tells every component to repaint after Ql::setCurrent.
class ThemeNotifier : public QObject {
  Q_OBJECT
 signals:
  void themeChanged();
};
ThemeNotifier* themeNotifier();

struct HeadOptions {
  std::optional<QColor> color = std::nullopt;  // none: inherited
  std::optional<qreal> height = std::nullopt;  // replaces the size-dependent line height
  int weight = 800;
};
// Pretendard, tabular; size >= 24: spacing -0.04 x size, height 1.22; below: -0.03, 1.32.
TextStyle headStyle(qreal size, const HeadOptions& options = {});
TextStyle serifStyle(qreal size, std::optional<QColor> color = std::nullopt);
// 12.5, weight 400, spacing 0, height 1.45, tabular, colour or Ql.muted.
TextStyle metaStyle(const Ql& ql, std::optional<QColor> color = std::nullopt);
TextStyle metaStyle(const QWidget* context, std::optional<QColor> color = std::nullopt);

struct CardOptions {
  std::optional<QColor> color = std::nullopt;  // none: Ql.surface
  bool panel = false;                          // radius 14 instead of 12
};
BoxDecoration cardDecoration(const Ql& ql, const CardOptions& options = {});
BoxDecoration cardDecoration(const QWidget* context, const CardOptions& options = {});
// The card box (radius 12); a tint is blended over the surface, a border colour replaces it.
BoxDecoration glassDecoration(const Ql& ql, std::optional<QColor> border = std::nullopt,
                              std::optional<QColor> tint = std::nullopt);
BoxDecoration glassDecoration(const QWidget* context, std::optional<QColor> border = std::nullopt,
                              std::optional<QColor> tint = std::nullopt);

// The text roles of the visual theme, all in Ql.ink.
struct TextTheme {
  TextStyle headlineLarge, headlineMedium, headlineSmall;
  TextStyle titleLarge, titleMedium, titleSmall;
  TextStyle bodyLarge, bodyMedium, bodySmall;
  TextStyle labelLarge, labelMedium, labelSmall;
};

// Colours and styles of the component kinds that the custom-painted widgets read.
struct ComponentTheme {
  TextStyle appBarTitle;     // headStyle 20, Ql.ink
  TextStyle dialogTitle;     // headStyle 19, Ql.ink
  TextStyle dialogContent;   // 15, height 1.65, Ql.ink
  QColor snackBackground;    // inverted: 0xFF131311 (light, gray) or 0xFFF1EFEA (dark)
  QColor snackForeground;    // white or 0xFF14120F, text and action
  TextStyle snackText;       // 14, height 1.45
  TextStyle filledButton;    // 15.5, 800, -0.2, Ql.onAccent
  TextStyle outlinedButton;  // 15, 700, -0.2, Ql.ink
  TextStyle textButton;      // 14, 700, underlined, Ql.ink
  TextStyle listTitle;       // 15.5, 600, -0.2, height 1.4
  TextStyle listSubtitle;    // 12.5, height 1.5, Ql.muted
  TextStyle navLabel;        // 11.5
  qreal radius = 8;
};

struct VisualTheme {
  Ql ql;
  bool darkBrightness = false;
  QPalette palette;    // window Ql.bg, base Ql.surface, text Ql.ink, highlight Ql.accent ...
  QString fontFamily;  // "Pretendard"
  TextTheme text;
  ComponentTheme components;
  QString styleSheet;  // only the stock Qt widgets we keep (text fields, menus, tooltips)
};

VisualTheme buildTheme(AppTheme theme, const QColor& accent = QColor::fromRgba(kDefaultAccent));
// Puts a built theme into effect: application palette, font and style sheet, the colours
// of the toolkit's widgets (ui::setUiStyle), then Ql::setCurrent (which announces the change).
void applyTheme(const VisualTheme& theme);

}  // namespace core
