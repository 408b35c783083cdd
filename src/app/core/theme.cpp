/*
 * Turns a look and an accent into colour tokens, and the tokens into everything the interface
 * paints with. `Ql::build` fills a `Ql` from constant tables, `buildTheme` derives palette, text
 * styles and style sheet from it without touching the application, and `applyTheme` puts the
 * result into effect. The current `Ql` sits in one process-wide slot; widgets reach it through
 * `Ql::of`, which prefers an override stored as a property on the widget or an ancestor. Changing
 * the slot emits `themeChanged`, while changing an override sends an event to the subtree
 * concerned.
 */
#include "app/core/theme.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QVariant>
#include <QWidget>

#include "platform/ui/ui_style.h"

#include <array>
#include <cmath>

Q_DECLARE_METATYPE(core::Ql)

namespace core {
namespace {

// Dynamic property that carries an override: `setOverride` writes it and `Ql::of` reads it, so
// both must use this one name.
constexpr char kOverrideProperty[] = "quilletQl";
constexpr QRgb kSnackDark = 0xFF131311;
constexpr QRgb kSnackLight = 0xFFF1EFEA;
constexpr QRgb kOnLight = 0xFF14120F;

// One row of `kLooks`. The rows are brace-initialised by position and all fields share a type, so
// a reordered field would swap colours without a compile error.
struct Look {
  QRgb bg, surface, sunken, ink, muted, body, line, accent, onAccent, gold, highlight;
};

// Per look, in the order light, gray, dark.
constexpr std::array<Look, 3> kLooks = {{
    {0xFFEFEFEC, 0xFFFFFFFF, 0xFFF2F2EF, 0xFF131311, 0xFF62625E, 0xFF43433F, 0xFFE3E3DF, 0xFF131311,
     0xFFFFFFFF, 0xFF8A6410, 0x178A6410},
    {0xFFDADADD, 0xFFF3F3F4, 0xFFE6E6E9, 0xFF161618, 0xFF55555A, 0xFF3F3F43, 0xFFD3D3D7, 0xFF161618,
     0xFFFFFFFF, 0xFF7A5708, 0x178A6410},
    {0xFF0B0B0A, 0xFF1B1B1A, 0xFF262624, 0xFFF1EFEA, 0xFFA09D96, 0xFFC4C0B8, 0xFF31302D, 0xFFF1EFEA,
     0xFF14120F, 0xFFD8BB82, 0x21C9A86A},
}};

// The text colour has one value for light and gray together and one for dark, while the tint has
// its own value for each look.
struct DomainRow {
  const char* key;
  QRgb text, textDark, tintLight, tintGray, tintDark;
};
// The last row serves every other domain key.
constexpr std::array<DomainRow, 4> kDomains = {{
    {"politics", 0xFF2E4A7D, 0xFF9DB8EA, 0xFFE6E9EF, 0xFFDBDFE6, 0xFF2B2E33},
    {"economy", 0xFF1F5E45, 0xFF84CFA6, 0xFFE4ECE9, 0xFFDAE1DF, 0xFF28312B},
    {"international", 0xFF1B5A73, 0xFF80C6DE, 0xFFE4EBEE, 0xFFD9E1E5, 0xFF273032},
    {"society", 0xFF8B3D2E, 0xFFE9A391, 0xFFF1E8E6, 0xFFE7DDDC, 0xFF342B28},
}};

// Keeps the alpha byte, which the plain `QColor(QRgb)` constructor would drop. The translucent
// highlights need it: 0x178A6410 has alpha 23 of 255, about 9 %.
QColor c(QRgb argb) { return QColor::fromRgba(argb); }

QColor withAlpha(QColor colour, qreal alpha) {
  colour.setAlphaF(alpha);
  return colour;
}

// Undoes the sRGB transfer curve for one 0 to 255 channel. Channel 10 is 0.0392 and takes the
// straight part, giving about 0.0030; from channel 11 (0.0431) on the power curve applies.
double linear(int channel) {
  const double v = channel / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// Holds the current tokens, empty until `setCurrent` runs and again after `clearCurrent`. As a
// function-local static it is constructed on first use, whatever the order of static
// initialisation elsewhere.
std::optional<Ql>& currentSlot() {
  static std::optional<Ql> slot;
  return slot;
}

// Judges by the widget's own palette, which can differ from the application's, and uses the latter
// only without a widget. The tokens are built anew on each call, with the default accent.
Ql fallback(const QWidget* widget) {
  const QPalette pal = widget ? widget->palette() : QGuiApplication::palette();
  const bool dark = pal.color(QPalette::Window).lightnessF() < 0.5;
  return Ql::build(dark ? AppTheme::dark : AppTheme::gray);
}

// The spacing is an absolute amount, not a share of the size, so `headStyle` multiplies before it
// calls. The colour stays unset here; callers add one where they need it.
TextStyle plain(qreal size, int weight, qreal height, qreal spacing, bool tnum = false) {
  TextStyle s;
  s.family = QString::fromLatin1(kFontFamily);
  s.pixelSize = size;
  s.weight = weight;
  s.lineHeight = height;
  s.letterSpacing = spacing;
  s.tabular = tnum;
  return s;
}

// The colours are written as #AARRGGBB because the menu's selected background, `press()`, is
// translucent. On focus the border grows from 1 to 2 px while the padding shrinks by 1 px on each
// side (8 + 1 = 7 + 2), so the text does not shift. The order of the arguments fixes the numbers
// %1 to %7.
QString styleSheetFor(const Ql& ql) {
  const auto n = [](const QColor& col) { return col.name(QColor::HexArgb); };
  return QStringLiteral(
             "QLineEdit, QTextEdit, QPlainTextEdit { background: %1; color: %2;"
             " border: 1px solid %3; border-radius: 8px; padding: 8px 12px;"
             " selection-background-color: %4; selection-color: %5; }\n"
             "QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus {"
             " border: 2px solid %2; padding: 7px 11px; }\n"
             "QMenu { background: %1; color: %2; border: 1px solid %6; border-radius: 8px; }\n"
             "QMenu::item:selected { background: %7; }\n"
             "QToolTip { background: %1; color: %2; border: 1px solid %6; }\n"
             // Thin bars in the page's own colours, without arrow buttons.
             "QScrollBar:vertical { background: transparent; width: 10px; margin: 0; }\n"
             "QScrollBar:horizontal { background: transparent; height: 10px; margin: 0; }\n"
             "QScrollBar::handle { background: %6; border-radius: 3px; margin: 2px; }\n"
             "QScrollBar::handle:vertical { min-height: 32px; }\n"
             "QScrollBar::handle:horizontal { min-width: 32px; }\n"
             "QScrollBar::handle:hover, QScrollBar::handle:pressed { background: %3; }\n"
             "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; }\n"
             "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }\n")
      .arg(n(ql.surface), n(ql.ink), n(ql.muted), n(ql.accent), n(ql.onAccent), n(ql.line),
           n(ql.press()));
}

}  // namespace

// Unknown and empty categories end up in "society", which matches the last row of `kDomains`
// serving as the default there.
QString domainOf(QStringView category) {
  if (category == u"politics") return QStringLiteral("politics");
  if (category == u"international") return QStringLiteral("international");
  if (category == u"economy" || category == u"finance" || category == u"stock" ||
      category == u"real_estate") {
    return QStringLiteral("economy");
  }
  return QStringLiteral("society");
}

// Works on the 8-bit channels and ignores alpha. The weights add up to 1, so black gives 0 and
// white gives 1.
double relativeLuminance(const QColor& colour) {
  const QRgb v = colour.rgba();
  return 0.2126 * linear(qRed(v)) + 0.7152 * linear(qGreen(v)) + 0.0722 * linear(qBlue(v));
}

// The quotient is the contrast ratio of white against the colour. Pure red has luminance 0.2126,
// so 1.05 / 0.2626 is about 4.0 and the text is white; pure green has 0.7152, giving about 1.4 and
// dark text.
QColor onAccentForLuminance(double luminance) {
  return 1.05 / (luminance + 0.05) >= 3 ? QColor(Qt::white) : c(kOnLight);
}

QColor onAccent(const QColor& colour) { return onAccentForLuminance(relativeLuminance(colour)); }

Ql Ql::build(AppTheme theme, const QColor& accent) {
  // The enumerator's value is the index, so the rows of `kLooks` must follow the order of
  // `AppTheme`.
  const Look& l = kLooks[std::size_t(theme)];
  Ql q;
  q.bg = c(l.bg);
  q.surface = c(l.surface);
  q.sunken = c(l.sunken);
  q.ink = c(l.ink);
  q.muted = c(l.muted);
  q.body = c(l.body);
  q.line = c(l.line);
  q.gold = c(l.gold);
  q.highlight = c(l.highlight);
  q.dark = theme == AppTheme::dark;
  q.theme = theme;
  // The comparison covers all four channels, alpha included. The default accent selects the look's
  // own pair, which turns pale with dark text on the dark look.
  if (accent.rgba() != kDefaultAccent) {
    // Going through `rgba()` gives the stored colour the RGB spec. `QColor` equality also compares
    // the spec, so an accent given as HSV would otherwise make equal tokens differ.
    q.accent = QColor::fromRgba(accent.rgba());
    // The qualification is needed: inside the class the bare name finds the `onAccent` field
    // instead of the function.
    q.onAccent = core::onAccent(accent);
  } else {
    q.accent = c(l.accent);
    q.onAccent = c(l.onAccent);
  }
  return q;
}

// The nearest override wins, and the walk starts at the widget itself. `parentWidget()` also leads
// out of a window, so a dialog with a parent inherits the override of the subtree it was opened
// from.
Ql Ql::of(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    const QVariant v = w->property(kOverrideProperty);
    if (v.isValid()) return v.value<Ql>();
  }
  if (currentSlot()) return *currentSlot();
  return fallback(widget);
}

// The slot is filled before the signal goes out, so directly connected slots that call `Ql::of`
// already see the new tokens. The signal is emitted even when the tokens are equal to the old
// ones.
void Ql::setCurrent(const Ql& ql) {
  currentSlot() = ql;
  emit themeNotifier()->themeChanged();
}

void Ql::clearCurrent() {
  currentSlot().reset();
  emit themeNotifier()->themeChanged();
}

std::optional<Ql> Ql::current() { return currentSlot(); }

void Ql::setOverride(QWidget* widget, const std::optional<Ql>& ql) {
  if (!widget) return;
  // An invalid QVariant removes the dynamic property, so `Ql::of` goes on to the ancestors. The
  // property must be set before the events below, because `sendEvent` runs the handlers at once.
  widget->setProperty(kOverrideProperty, ql ? QVariant::fromValue(*ql) : QVariant());
  // Components that built their text from the old tokens build it again.
  QEvent changed{QEvent::Type(tokensChangeEvent())};
  QCoreApplication::sendEvent(widget, &changed);
  for (QWidget* w : widget->findChildren<QWidget*>()) QCoreApplication::sendEvent(w, &changed);
  widget->update();
}

// The type is registered with Qt on the first call and kept, since each registration would return
// a different number.
int Ql::tokensChangeEvent() {
  static const int type = QEvent::registerEventType();
  return type;
}

QColor Ql::press() const { return withAlpha(ink, 0.06); }
QColor Ql::edge() const { return withAlpha(ink, 0.09); }
QColor Ql::shade() const { return withAlpha(ink, 0.07); }

// An unknown domain keeps the last row, "society". The text colour follows `dark` and the tint
// follows `theme`: "economy" on the gray look gives text 0xFF1F5E45 on tint 0xFFDAE1DF.
DomainColors Ql::dom(QStringView domain) const {
  const DomainRow* row = &kDomains.back();
  for (const auto& r : kDomains) {
    if (domain == QLatin1String(r.key)) {
      row = &r;
      break;
    }
  }
  const QRgb tint = theme == AppTheme::light  ? row->tintLight
                    : theme == AppTheme::gray ? row->tintGray
                                              : row->tintDark;
  return {c(dark ? row->textDark : row->text), c(tint)};
}

Ql Ql::lerp(const Ql* other, double t) const {
  if (other && t >= 0.5) return *other;
  return *this;
}

ThemeNotifier* themeNotifier() {
  static auto* notifier = new ThemeNotifier;  // lives as long as the process
  return notifier;
}

// Size 30 gets line height 1.22 and spacing -1.2; size 22 gets 1.32 and -0.66. A height in the
// options replaces only the line height; the spacing still follows the size.
TextStyle headStyle(qreal size, const HeadOptions& options) {
  const bool large = size >= 24;
  TextStyle s = plain(size, options.weight, options.height.value_or(large ? 1.22 : 1.32),
                      (large ? -0.04 : -0.03) * size, true);
  s.color = options.color;
  return s;
}

// Goes through `headStyle`, so the family is `kFontFamily` here too, not a serif face.
TextStyle serifStyle(qreal size, std::optional<QColor> color) {
  return headStyle(size, {.color = color, .weight = 800});
}

TextStyle metaStyle(const Ql& ql, std::optional<QColor> color) {
  return plain(12.5, 400, 1.45, 0, true).withColor(color.value_or(ql.muted));
}

TextStyle metaStyle(const QWidget* context, std::optional<QColor> color) {
  return metaStyle(Ql::of(context), color);
}

// Border and shadow are both derived from the ink, so on the dark look, where the ink is pale,
// they are light rather than dark.
BoxDecoration cardDecoration(const Ql& ql, const CardOptions& options) {
  BoxDecoration d;
  d.fill = options.color.value_or(ql.surface);
  d.radius = options.panel ? 14 : 12;
  d.borderColor = ql.edge();
  d.borderWidth = 1;
  d.shadowColor = ql.shade();
  d.shadowOffset = {0, 1};
  d.shadowBlur = 2;
  return d;
}

BoxDecoration cardDecoration(const QWidget* context, const CardOptions& options) {
  return cardDecoration(Ql::of(context), options);
}

BoxDecoration glassDecoration(const Ql& ql, std::optional<QColor> border,
                              std::optional<QColor> tint) {
  BoxDecoration d = cardDecoration(ql);
  if (tint) {
    // Source-over of the tint on the opaque surface.
    const qreal a = tint->alphaF();
    const QColor s = ql.surface;
    // White at alpha 0.25 over the dark surface's red channel 27 gives 255 * 0.25 + 27 * 0.75 =
    // 84. The result is opaque, so nothing behind the box shows through.
    d.fill = QColor::fromRgbF(tint->redF() * a + s.redF() * (1 - a),
                              tint->greenF() * a + s.greenF() * (1 - a),
                              tint->blueF() * a + s.blueF() * (1 - a), 1.0);
  }
  if (border) {
    d.borderColor = *border;
    d.borderWidth = 1;
  }
  return d;
}

BoxDecoration glassDecoration(const QWidget* context, std::optional<QColor> border,
                              std::optional<QColor> tint) {
  return glassDecoration(Ql::of(context), border, tint);
}

VisualTheme buildTheme(AppTheme theme, const QColor& accent) {
  VisualTheme v;
  v.ql = Ql::build(theme, accent);
  // A reference into the result, so all that follows reads the tokens which the caller receives in
  // `v.ql`.
  const Ql& q = v.ql;
  v.darkBrightness = q.dark;
  v.fontFamily = QString::fromLatin1(kFontFamily);

  QPalette& p = v.palette;
  p.setColor(QPalette::Window, q.bg);
  p.setColor(QPalette::WindowText, q.ink);
  p.setColor(QPalette::Base, q.surface);
  p.setColor(QPalette::AlternateBase, q.sunken);
  p.setColor(QPalette::Text, q.ink);
  p.setColor(QPalette::Button, q.surface);
  p.setColor(QPalette::ButtonText, q.ink);
  p.setColor(QPalette::BrightText, c(kErrorColor));
  p.setColor(QPalette::Highlight, q.accent);
  p.setColor(QPalette::HighlightedText, q.onAccent);
  p.setColor(QPalette::PlaceholderText, q.muted);
  p.setColor(QPalette::ToolTipBase, q.surface);
  p.setColor(QPalette::ToolTipText, q.ink);
  p.setColor(QPalette::Link, q.ink);
  p.setColor(QPalette::LinkVisited, q.ink);
  p.setColor(QPalette::Light, q.surface);
  p.setColor(QPalette::Midlight, q.line);
  p.setColor(QPalette::Mid, q.line);
  p.setColor(QPalette::Dark, q.muted);
  p.setColor(QPalette::Shadow, q.shade());
  // `setColor` without a group sets the role for all groups, so the muted colours for disabled
  // widgets have to come after the calls above.
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    p.setColor(QPalette::Disabled, role, q.muted);
  }

  const auto ink = [&](TextStyle s) { return s.withColor(q.ink); };
  TextTheme& t = v.text;
  t.headlineLarge = headStyle(30, {.color = q.ink});
  t.headlineMedium = headStyle(26, {.color = q.ink});
  t.headlineSmall = headStyle(22, {.color = q.ink});
  t.titleLarge = headStyle(19, {.color = q.ink});
  t.titleMedium = ink(plain(16, 700, 1.4, -0.3));
  t.titleSmall = ink(plain(14, 700, 1.4, -0.2));
  t.bodyLarge = ink(plain(16, 400, 1.7, -0.1, true));
  t.bodyMedium = ink(plain(14.5, 400, 1.65, -0.1, true));
  t.bodySmall = ink(plain(12.5, 400, 1.5, 0, true));
  t.labelLarge = ink(plain(14.5, 700, 0, -0.1));
  t.labelMedium = ink(plain(12.5, 600, 0, 0));
  t.labelSmall = ink(plain(11.5, 600, 0, 0));

  ComponentTheme& k = v.components;
  k.appBarTitle = headStyle(20, {.color = q.ink});
  k.dialogTitle = headStyle(19, {.color = q.ink});
  k.dialogContent = ink(plain(15, 400, 1.65, 0));
  // The snack bar inverts the look: a pale bar with dark text on dark, a dark bar with white text
  // on light and gray.
  k.snackBackground = c(q.dark ? kSnackLight : kSnackDark);
  k.snackForeground = q.dark ? c(kOnLight) : QColor(Qt::white);
  k.snackText = plain(14, 400, 1.45, 0).withColor(k.snackForeground);
  k.filledButton = plain(15.5, 800, 0, -0.2).withColor(q.onAccent);
  k.outlinedButton = ink(plain(15, 700, 0, -0.2));
  k.textButton = ink(plain(14, 700, 0, 0)).withUnderline();
  k.listTitle = ink(plain(15.5, 600, 1.4, -0.2));
  k.listSubtitle = plain(12.5, 400, 1.5, 0).withColor(q.muted);
  k.navLabel = plain(11.5, 400, 0, 0).withColor(q.muted);

  v.styleSheet = styleSheetFor(q);
  return v;
}

void applyTheme(const VisualTheme& theme) {
  // Palette, font and style sheet need a `QApplication`. Without one this block is skipped, and
  // the toolkit style and the current tokens are still set.
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
    // Each of these reaches every widget even when nothing changed (a new style sheet
    // polishes them all again), and a change of language applies the same theme again.
    if (QApplication::palette() != theme.palette) QApplication::setPalette(theme.palette);
    // Starts from the font in use and replaces only family and size, so its other attributes stay
    // and the comparison below can find it unchanged.
    QFont font = QApplication::font();
    font.setFamilies({theme.fontFamily});
    font.setPointSizeF(ui::pointsForPixels(14));
    if (QApplication::font() != font) QApplication::setFont(font);
    if (app->styleSheet() != theme.styleSheet) app->setStyleSheet(theme.styleSheet);
  }
  const Ql& q = theme.ql;
  ui::UiStyle style;
  style.press = q.press();
  style.surface = q.surface;
  style.ink = q.ink;
  style.line = q.line;
  style.snack = {theme.components.snackBackground, theme.components.snackForeground,
                 theme.components.snackText, theme.components.radius};
  ui::setUiStyle(style);
  // Comes last because it emits `themeChanged`: directly connected slots run inside this call and
  // find the palette, style sheet and toolkit colours already in place.
  Ql::setCurrent(theme.ql);
}

}  // namespace core

#include "moc_theme.cpp"
