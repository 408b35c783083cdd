#pragma once
// One line of a mini-window section and the row that shows it: rank, title, second line
// (with its count running to a new value), tag and rank mark, the highlight of a changed
// row and its one flash. A row keeps its state while it stays in its section, so a refresh
// that brings the same move neither flashes again nor restarts the count.
#include <QColor>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "app/desktop/mini/mini_rules.h"
#include "app/desktop/mini/mini_style.h"
#include "app/widgets/themed.h"
#include "platform/ui/tap_target.h"
#include "platform/ui/text_style.h"

namespace services {
class Timer;
}
namespace widgets {
class StyledText;
}

namespace desktop::mini {

// The flash behind a row that just moved: the mini window's own colour, the same in every
// look (all its other colours are the theme's).
inline constexpr QRgb kFlashTint = 0xFFC9A86A;

// Durations of the row's motion.
inline constexpr int kFlashMs = 1400, kCountMs = 900, kDecorMs = 1200;

struct Line {
  QString id;
  QString title;
  std::optional<int> rank;     // ranking lines: the position, 1 to 10
  std::optional<QString> sub;  // the second line
  std::optional<QString> tag;  // tracked events: their count of new records
  bool solemn = false;         // memorial or sensitive
  std::optional<RankMove> move;
  int steps = 0;                         // places moved, positive upwards
  bool changed = false;                  // in the window's current highlight set
  std::optional<qint64> count;           // what the second line counts
  std::function<QString(qint64)> subOf;  // the second line for another count
};

// Height of a row: 1.4x + 11, and 1.1x more with a second line.
double rowHeight(double fontSize, bool secondLine);

struct RowData {
  Line line;
  bool first = false;     // the first row of its section: no visible top rule
  bool twoLines = false;  // the window allows a second line
  double fontSize = metrics::kRowTextSize;
  QString highlight = QStringLiteral("soft");  // "none", "soft" or "normal"
  QString newTag;                              // the mark of a fresh entry
};

// The mini window's text: "Pretendard" at a logical pixel size, whatever the system's text size.
ui::TextStyle miniStyle(double size, int weight, double lineHeight, const QColor& color);
widgets::StyledText* miniOneLine(QWidget* parent);  // one line, cut with an ellipsis

// The easing curves of the motion (cubic Béziers through (0,0) and (1,1)).
double easeOut(double t);
double easeOutCubic(double t);

class Row final : public widgets::Themed<ui::TapTarget> {
 public:
  explicit Row(RowData rowData, QWidget* parent = nullptr);
  ~Row() override;

  const RowData& rowData() const { return rowData_; }
  // A new line or layout for the same key: flashes again only when the move or its steps
  // changed, and runs the count from the value shown to the new one.
  void setRowData(RowData rowData);
  bool showsSecondLine() const;
  int rowHeight() const;

  // What is painted now (tests, grabs).
  double flashOpacity() const;  // of kFlashTint
  QColor background() const;
  QColor topRule() const;
  QColor sideRule() const;  // left, right and bottom
  QString secondLineText() const;
  widgets::StyledText* mark() const { return mark_; }  // keyed "mini-move-<id>"
  bool animating() const { return bool(frame_); }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;
  void themeChanged() override;

 private:
  struct Decor {
    double background = 0;  // share of Ql.highlight
    double top = 0;         // share of Ql.line in the top rule
    double sides = 0;       // ... in the other three sides
  };
  bool highlighted() const;
  bool shouldFlash() const;
  Decor decorTarget() const;
  Decor decorNow() const;
  double countNow() const;
  void startFlash();
  void fill();  // rank, title, sub text and mark, from the row's current line
  void arrange();
  void ensureFrames();
  void frame();
  qint64 nowMs() const;

  RowData rowData_;
  widgets::StyledText* rank_;
  widgets::StyledText* title_;
  widgets::StyledText* sub_;
  widgets::StyledText* tag_;
  widgets::StyledText* mark_;

  std::optional<qint64> flashStart_;
  Decor decorFrom_, decorTo_;
  std::optional<qint64> decorStart_;
  double countFrom_ = 0, countTo_ = 0;
  std::optional<qint64> countStart_;
  std::unique_ptr<services::Timer> frame_;
};

}  // namespace desktop::mini
