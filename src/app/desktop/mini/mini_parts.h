#pragma once
// The mini window's frame pieces: the 37 px title bar with its icon buttons, the one-line
// strip of a window lower than 80 px, the notice of a newly risen event and a section's head.
#include <QString>
#include <functional>
#include <optional>

#include "app/desktop/mini/mini_row.h"
#include "app/desktop/mini/mini_style.h"
#include "app/widgets/themed.h"
#include "platform/ui/tap_target.h"

namespace widgets {
class AppMark;
class StyledText;
}  // namespace widgets

namespace desktop::mini {

inline constexpr int kBarHeight = 37;

enum class Icon { pin, pinned, sliders, check, close };

// A 28 x 28 button with a 16 px icon, full strength while hovered or active, else 55 %;
// named by its label for accessibility and in its tooltip.
class BarButton final : public widgets::Themed<ui::TapTarget> {
 public:
  BarButton(QString label, Icon icon, bool active, std::function<void()> onTap,
            QWidget* parent = nullptr);
  void set(QString label, Icon icon, bool active, std::function<void()> onTap);
  QString label() const { return label_; }
  bool active() const { return active_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;

 private:
  QString label_;
  Icon icon_;
  bool active_ = false;
};

struct BarLook {
  std::optional<QString> asOf;  // "As of 09:15"; none before the first ranking
  bool pinned = true;
  bool settingsOpen = false;
  std::function<void()> toggle;  // opens or closes the settings panel
};

class Bar final : public widgets::Themed<QWidget> {
 public:
  explicit Bar(QWidget* parent = nullptr);
  void setLook(BarLook look);
  // The parts a narrow bar drops (tests).
  bool showsName() const;
  bool showsAsOf() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void arrange();
  void togglePin();

  BarLook look_;
  ui::TapTarget* app_;
  widgets::AppMark* mark_;
  widgets::StyledText* name_;
  widgets::StyledText* asOf_;
  BarButton* pin_;
  BarButton* settings_;
  BarButton* close_;
};

// The one line of a low window: the rank, the title and the tag, or the empty text.
class Strip final : public widgets::Themed<ui::TapTarget> {
 public:
  explicit Strip(QWidget* parent = nullptr);
  void set(std::optional<Line> line, double fontSize, QString emptyText);
  QString shownText() const;  // what the strip reads (tests)

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void arrange();

  std::optional<Line> line_;
  double fontSize_ = metrics::kRowTextSize;
  widgets::StyledText* rank_;
  widgets::StyledText* title_;
  widgets::StyledText* tag_;
};

// "Newly risen event · <title>" in a ruled box a row high, and a close button.
class Notice final : public widgets::Themed<QWidget> {
 public:
  explicit Notice(QWidget* parent = nullptr);
  void set(QString label, QString title, QString closeLabel, double fontSize,
           std::function<void()> open, std::function<void()> close);

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  widgets::StyledText* text_;
  ui::TapTarget* close_;
};

// A section's title, at the bottom start; a header for accessibility.
class SecHead final : public widgets::Themed<QWidget> {
 public:
  static constexpr int kHeight = metrics::kSectionHeadHeight;
  explicit SecHead(QWidget* parent = nullptr);
  void setTitle(const QString& title);
  QString title() const;

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  widgets::StyledText* text_;
};

// The close mark of the notice and the bar (13 or 16 px) and the other bar icons.
void paintMiniIcon(QPainter& p, const QRectF& box, Icon icon, const QColor& color);
// The icon's drawing in assets/icons.
QString miniIconName(Icon icon);

}  // namespace desktop::mini
