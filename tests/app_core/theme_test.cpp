/*
 * Checks the colour tokens built from a look and an accent, the text and box styles derived from
 * them, and the way they reach widgets and the application. Ql::build and the style helpers are
 * tested as plain functions of their arguments. The current tokens are shared by the whole
 * process: setCurrent and applyTheme replace them and announce it through themeNotifier, and
 * Ql::of picks the nearest override, then the current tokens, then a guess from the palette. Tests
 * that touch this state use ThemeReset.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QFontDatabase>
#include <QSignalSpy>
#include <QWidget>

#include "app/core/theme.h"
#include "app/core/theme_fonts.h"

using namespace core;

namespace {

QRgb argb(const QColor& c) { return c.rgba(); }

// Clears the current tokens after each test, even a failed one, so that a later test does not
// start with a leftover look.
struct ThemeReset : ::testing::Test {
  void TearDown() override { Ql::clearCurrent(); }
};

}  // namespace

TEST(Theme, AccentPerLook) {
  // The default accent acts as a request for the look's own accent and is swapped for a near-black
  // or near-white. wantOn is the text colour on top of the resulting accent, chosen by its
  // luminance: 0x9C7A3C comes to about 0.21, under the limit of 0.30, so its text is white.
  struct Case {
    AppTheme theme;
    QRgb accent, wantAccent, wantOn;
  } cases[] = {
      {AppTheme::dark, kDefaultAccent, 0xFFF1EFEA, 0xFF14120F},
      {AppTheme::light, kDefaultAccent, 0xFF131311, 0xFFFFFFFF},
      {AppTheme::gray, kDefaultAccent, 0xFF161618, 0xFFFFFFFF},
      // A chosen accent is used as it is, whatever the look.
      {AppTheme::dark, 0xFF2E4A7D, 0xFF2E4A7D, 0xFFFFFFFF},
      {AppTheme::light, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF14120F},
      // The default with another alpha is a different 32-bit value: a chosen accent.
      {AppTheme::light, 0x809C7A3C, 0x809C7A3C, 0xFFFFFFFF},
  };
  for (const auto& c : cases) {
    // fromRgba keeps the alpha. The QColor constructor that takes a QRgb would make the colour
    // opaque, and the 0x80 row would turn into the default accent.
    const Ql q = Ql::build(c.theme, QColor::fromRgba(c.accent));
    EXPECT_EQ(argb(q.accent), c.wantAccent) << int(c.theme) << " " << std::hex << c.accent;
    EXPECT_EQ(argb(q.onAccent), c.wantOn) << int(c.theme) << " " << std::hex << c.accent;
  }
}

TEST(Theme, TokensOfEachLook) {
  const Ql light = Ql::build(AppTheme::light);
  const Ql gray = Ql::build(AppTheme::gray);
  const Ql dark = Ql::build(AppTheme::dark);
  EXPECT_EQ(argb(light.surface), 0xFFFFFFFFu);
  EXPECT_EQ(argb(gray.bg), 0xFFDADADDu);
  EXPECT_EQ(argb(dark.highlight), 0x21C9A86Au);
  EXPECT_EQ(argb(light.highlight), 0x178A6410u);
  EXPECT_TRUE(dark.dark);
  EXPECT_FALSE(gray.dark);
  EXPECT_EQ(gray.theme, AppTheme::gray);
  // Derived overlays are the ink at 6, 9 and 7 %.
  EXPECT_EQ(light.press().rgb(), light.ink.rgb());
  // Alpha may be rounded to 8 bits: 0.06 * 255 is 15.3, and 15 / 255 is 0.0588. The tolerance
  // covers that but not a neighbouring percentage.
  EXPECT_NEAR(light.press().alphaF(), 0.06, 0.003);
  EXPECT_NEAR(dark.edge().alphaF(), 0.09, 0.003);
  EXPECT_NEAR(dark.shade().alphaF(), 0.07, 0.003);
}

TEST(Theme, OnAccentByLuminance) {
  EXPECT_EQ(argb(onAccent(Qt::white)), 0xFF14120Fu);
  EXPECT_EQ(argb(onAccent(Qt::black)), 0xFFFFFFFFu);
  // The limit itself still belongs to white text; the dark text starts just above it.
  EXPECT_EQ(argb(onAccentForLuminance(0.30)), 0xFFFFFFFFu);
  EXPECT_EQ(argb(onAccentForLuminance(0.3001)), 0xFF14120Fu);
  // Mid gray 0x94 or 0x95 has L ~ 0.30: just under gives white, just over the dark text.
  EXPECT_LT(relativeLuminance(QColor(0x94, 0x94, 0x94)), 0.30);
  EXPECT_GT(relativeLuminance(QColor(0x95, 0x95, 0x95)), 0.30);
  EXPECT_EQ(argb(onAccent(QColor(0x94, 0x94, 0x94))), 0xFFFFFFFFu);
  EXPECT_EQ(argb(onAccent(QColor(0x95, 0x95, 0x95))), 0xFF14120Fu);
}

TEST_F(ThemeReset, OfFallsBackToGrayOrDarkByPalette) {
  // With no current tokens and no override, the window colour of the widget's palette decides. A
  // bright one gives gray, not light.
  Ql::clearCurrent();
  QWidget light;
  QPalette p = light.palette();
  p.setColor(QPalette::Window, Qt::white);
  light.setPalette(p);
  EXPECT_EQ(Ql::of(&light), Ql::build(AppTheme::gray));
  QWidget dark;
  p.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
  dark.setPalette(p);
  EXPECT_EQ(Ql::of(&dark), Ql::build(AppTheme::dark));
}

TEST_F(ThemeReset, CurrentAndOverrideAndNotifier) {
  QSignalSpy spy(themeNotifier(), &ThemeNotifier::themeChanged);
  const Ql light = Ql::build(AppTheme::light, QColor(0xFF2E4A7D));
  Ql::setCurrent(light);
  EXPECT_EQ(spy.count(), 1);
  QWidget root;
  // The chain root, mid, leaf lets an override in the middle be seen from below but not from
  // above. Both children belong to root and are deleted with it.
  auto* mid = new QWidget(&root);
  auto* leaf = new QWidget(mid);
  EXPECT_EQ(Ql::of(leaf), light);
  // A null widget has no parents to search and gets the current tokens.
  EXPECT_EQ(Ql::of(nullptr), light);
  const Ql dark = Ql::build(AppTheme::dark);
  Ql::setOverride(mid, dark);
  EXPECT_EQ(Ql::of(leaf), dark);
  EXPECT_EQ(Ql::of(&root), light);
  // An empty value removes the override, and the search goes on up to the current tokens again.
  Ql::setOverride(mid, std::nullopt);
  EXPECT_EQ(Ql::of(leaf), light);
}

TEST(Theme, DomainOfAndPairs) {
  // Finance, stock and real estate share the economy colours. Whatever is not listed falls to
  // society, including the empty string and "Politics", since the match is case-sensitive.
  const std::pair<const char*, const char*> cases[] = {
      {"politics", "politics"},      {"international", "international"},
      {"economy", "economy"},        {"finance", "economy"},
      {"stock", "economy"},          {"real_estate", "economy"},
      {"sports", "society"},         {"", "society"},
      {"not_a_category", "society"}, {"Politics", "society"},
  };
  for (const auto& [cat, want] : cases) EXPECT_EQ(domainOf(QString::fromUtf8(cat)), want) << cat;

  const Ql light = Ql::build(AppTheme::light);
  const Ql gray = Ql::build(AppTheme::gray);
  const Ql dark = Ql::build(AppTheme::dark);
  EXPECT_EQ(light.dom(u"society"), light.dom(u"anything"));
  EXPECT_EQ(argb(light.dom(u"politics").text), 0xFF2E4A7Du);
  EXPECT_EQ(argb(gray.dom(u"politics").text), 0xFF2E4A7Du);  // text follows dark only
  EXPECT_EQ(argb(gray.dom(u"politics").tint), 0xFFDBDFE6u);
  EXPECT_EQ(argb(dark.dom(u"economy").text), 0xFF84CFA6u);
  EXPECT_EQ(argb(dark.dom(u"international").tint), 0xFF273032u);
  EXPECT_EQ(argb(light.dom(u"whatever").tint), 0xFFF1E8E6u);
  // A chosen accent does not touch the domain colours.
  EXPECT_EQ(Ql::build(AppTheme::dark, Qt::red).dom(u"politics"), dark.dom(u"politics"));
}

TEST(Theme, HeadStyleSwitchesAt24) {
  const TextStyle small = headStyle(23.9);
  const TextStyle large = headStyle(24);
  // Spacing scales with the size: -0.717 px at 23.9 and -0.96 px at 24, so the heading gets
  // tighter in proportion as well as in line height.
  EXPECT_DOUBLE_EQ(small.letterSpacing, -0.03 * 23.9);
  EXPECT_DOUBLE_EQ(small.lineHeight, 1.32);
  EXPECT_DOUBLE_EQ(large.letterSpacing, -0.04 * 24);
  EXPECT_DOUBLE_EQ(large.lineHeight, 1.22);
  EXPECT_EQ(large.weight, 800);
  EXPECT_EQ(large.family, "Pretendard");
  EXPECT_TRUE(large.tabular);
  EXPECT_FALSE(large.color.has_value());
  // Explicit options win over the values that the size would choose.
  const TextStyle given = headStyle(30, {.color = QColor(Qt::red), .height = 1.0, .weight = 600});
  EXPECT_DOUBLE_EQ(given.lineHeight, 1.0);
  EXPECT_EQ(given.weight, 600);
  EXPECT_EQ(given.color, QColor(Qt::red));
  EXPECT_EQ(serifStyle(19).weight, 800);
}

TEST(Theme, MetaAndDecorations) {
  const Ql q = Ql::build(AppTheme::light);
  const TextStyle meta = metaStyle(q);
  EXPECT_DOUBLE_EQ(meta.pixelSize, 12.5);
  EXPECT_EQ(meta.color, q.muted);
  EXPECT_EQ(metaStyle(q, QColor(Qt::red)).color, QColor(Qt::red));

  const BoxDecoration card = cardDecoration(q);
  EXPECT_EQ(card.radius, 12);
  EXPECT_EQ(card.fill, q.surface);
  EXPECT_EQ(card.borderColor, q.edge());
  EXPECT_EQ(card.shadowColor, q.shade());
  EXPECT_EQ(card.shadowOffset, QPointF(0, 1));
  EXPECT_EQ(cardDecoration(q, {.panel = true}).radius, 14);

  const Ql dark = Ql::build(AppTheme::dark);
  // The translucent fill is blended into an opaque one, so nothing behind the box shows through.
  // For red this is 255 at alpha 128 over 0x1B, or (32640 + 3429) / 255 = 141, with a difference
  // of 1 allowed for rounding.
  const BoxDecoration glass = glassDecoration(dark, QColor(Qt::red), QColor(255, 255, 255, 128));
  EXPECT_EQ(glass.radius, 12);
  EXPECT_EQ(glass.borderColor, QColor(Qt::red));
  EXPECT_EQ(glass.fill.alpha(), 255);
  EXPECT_NEAR(glass.fill.red(), (255 * 128 + 0x1B * 127) / 255, 1);
  EXPECT_EQ(glassDecoration(dark).fill, dark.surface);
}

TEST(Theme, TokensSwitchAtTheMidpoint) {
  const Ql light = Ql::build(AppTheme::light);
  const Ql dark = Ql::build(AppTheme::dark);
  // Tokens are not mixed: below 0.5 the result is the start and from 0.5 on it is the target. With
  // no target the start stays, even at 1.0.
  EXPECT_EQ(light.lerp(&dark, 0.49), light);
  EXPECT_EQ(light.lerp(&dark, 0.5), dark);
  EXPECT_EQ(light.lerp(nullptr, 1.0), light);
}

TEST(Theme, BuildThemeCarriesTokensAndRoles) {
  const VisualTheme v = buildTheme(AppTheme::dark, QColor(0xFF2E4A7D));
  EXPECT_TRUE(v.darkBrightness);
  EXPECT_EQ(v.ql, Ql::build(AppTheme::dark, QColor(0xFF2E4A7D)));
  EXPECT_EQ(v.palette.color(QPalette::Window), v.ql.bg);
  EXPECT_EQ(v.palette.color(QPalette::Highlight), QColor(0xFF2E4A7D));
  EXPECT_DOUBLE_EQ(v.text.headlineLarge.pixelSize, 30);
  EXPECT_DOUBLE_EQ(v.text.bodyMedium.lineHeight, 1.65);
  EXPECT_EQ(v.text.labelSmall.weight, 600);
  EXPECT_EQ(v.text.titleMedium.color, v.ql.ink);
  // The snack bar inverts the look, a light bar on dark and a dark one on gray, and does not
  // follow the chosen accent.
  EXPECT_EQ(argb(v.components.snackBackground), 0xFFF1EFEAu);
  EXPECT_EQ(argb(v.components.snackForeground), 0xFF14120Fu);
  const VisualTheme g = buildTheme(AppTheme::gray);
  EXPECT_EQ(argb(g.components.snackBackground), 0xFF131311u);
  EXPECT_EQ(argb(g.components.snackForeground), 0xFFFFFFFFu);
}

TEST_F(ThemeReset, ApplyThemeSetsPaletteAndAnnounces) {
  QSignalSpy spy(themeNotifier(), &ThemeNotifier::themeChanged);
  applyTheme(buildTheme(AppTheme::gray));
  EXPECT_EQ(spy.count(), 1);
  EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0xFFDADADD));
  EXPECT_EQ(Ql::current(), Ql::build(AppTheme::gray));
  // An application style sheet would outlive this test, and TearDown resets just the tokens.
  qApp->setStyleSheet({});
}

TEST(Theme, BundledFontLoads) {
  const QStringList families = loadAppFonts();
  EXPECT_TRUE(families.contains("Pretendard")) << families.join(",").toStdString();
  EXPECT_TRUE(QFontDatabase::families().contains("Pretendard"));
  // The second call must return the same list without registering the font again.
  EXPECT_EQ(loadAppFonts(), families);  // once only
}
