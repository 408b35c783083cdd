#pragma once
// "/settings/theme": the look (three tiles), the accent (nine swatches), a reset to the
// defaults and a small preview. Every choice goes through the settings notifier at once; the
// whole app, this page included, repaints in the new colours.
#include <QColor>
#include <QList>

#include "app/core/locale_settings.h"
#include "app/features/settings/settings_style.h"
#include "platform/router/route.h"
#include "platform/state/state.h"
#include "platform/ui/tap_target.h"

namespace l10n {
class L;
}

namespace settings {

// The look's name in the catalog ("Gray", "Light", "Dark").
QString themeLabel(const l10n::L& l, core::AppTheme theme);

// The palette in its order; the first entry is the default accent.
const QList<QRgb>& accentPalette();

// The fill of a swatch: the default accent stands for the look's own ink.
QColor swatchFill(QRgb swatch, core::AppTheme theme);
// The check mark on a selected swatch.
QColor swatchCheck(QRgb swatch, core::AppTheme theme);

class ThemeTile : public ui::TapTarget {
 public:
  ThemeTile(core::AppTheme theme, QString label, QWidget* parent = nullptr);
  core::AppTheme theme() const { return theme_; }
  void setSelected(bool on);
  bool selected() const { return selected_; }
  QSize sizeHint() const override { return {metrics::kTileHintWidth, metrics::kTileMinHeight}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  core::AppTheme theme_;
  QString label_;
  bool selected_ = false;
};

class Swatch : public ui::TapTarget {
 public:
  explicit Swatch(QRgb colour, QWidget* parent = nullptr);
  QRgb colour() const { return colour_; }
  // The painted fill and check for the current look, and whether it is the stored accent.
  void setState(QColor fill, QColor check, bool selected);
  QColor fill() const { return fill_; }
  QColor check() const { return check_; }
  bool selected() const { return selected_; }
  QSize sizeHint() const override { return {metrics::kSwatchSize, metrics::kSwatchSize}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QRgb colour_;
  QColor fill_, check_;
  bool selected_ = false;
};

class ThemeScreen : public state::ConsumerWidget {
 public:
  explicit ThemeScreen(QWidget* parent = nullptr, state::Container* container = nullptr);

  QList<ThemeTile*> tiles() const { return tiles_; }
  QList<Swatch*> swatches() const { return swatches_; }
  // Reset to defaults: the gray look and the default accent, neither awaited.
  void reset();

 protected:
  void rebuild() override;

 private:
  QList<ThemeTile*> tiles_;
  QList<Swatch*> swatches_;
};

QWidget* buildThemeScreen(state::Container& container, const router::RouteState& state);

}  // namespace settings
