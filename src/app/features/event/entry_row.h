#pragma once
// One dated record of the timeline: mark, date and confidence, title, description and its
// sources. A fresh record of a non-quiet event is highlighted. The row is one widget that
// lays out and paints its texts itself: a long page holds thousands of rows, and a widget
// per text cost most of a row's memory and of the time to build it. Its source links take
// the keyboard focus one after another (Tab, Shift+Tab, Enter or Space opens), and
// accessibility tools see each text and link as a part of the row.
#include <vector>

#include "app/data/models.h"
#include "app/features/event/event_style.h"
#include "app/widgets/text_layout.h"
#include "app/widgets/themed.h"
#include "platform/ui/accessibility.h"

namespace eventpage {

struct EntryRowArgs {
  data::TimelineEntry record;
  QString locale;  // the catalog's locale name, for the date
  bool fresh = false;
  bool quiet = false;
  bool major = false;
  bool last = false;
};

class EntryRow : public widgets::Themed<QWidget>, public ui::AccessibleParts {
 public:
  explicit EntryRow(EntryRowArgs args, QWidget* parent = nullptr);

  // A record that becomes new (or stops being new) since the reference time, in place.
  void setFresh(bool fresh);
  const data::TimelineEntry& record() const { return args_.record; }

  bool highlighted() const { return args_.fresh && !args_.quiet; }
  bool hasHairline() const { return !highlighted() && !args_.last; }
  const widgets::TextLayout& meta() const { return text(kMeta); }
  const widgets::TextLayout& title() const { return text(kTitle); }
  QRect titleRect() const { return rectOf(kTitle); }
  int sourceCount() const { return partCount_ - firstLink_; }
  QString sourceText(int i) const { return text(firstLink_ + i).plainText(); }
  QRect sourceRect(int i) const { return rectOf(firstLink_ + i); }
  // The source link with the keyboard focus while the row has it.
  int focusedSource() const { return focused_; }
  // Every text with the width it is laid out in (for measuring against a bare layout).
  std::vector<std::pair<const widgets::TextLayout*, qreal>> texts() const;
  // Lets the texts go (their parts, spans and laid-out lines) while the row is far from
  // view; its kept heights stay, and painting builds and lays the texts out again.
  void releaseText();
  bool holdsText() const { return !parts_.empty(); }
  // Counts the changes that may have moved its parts (and so its height): a list places
  // again from the first row that changed, not from the top.
  int changes() const { return changes_; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  int accessiblePartCount() const override { return partCount_; }
  Part accessiblePart(int index) const override;
  int accessibleFocusPart() const override;
  void pressAccessiblePart(int index) override;

 protected:
  bool event(QEvent* e) override;
  bool focusNextPrevChild(bool next) override;
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void focusInEvent(QFocusEvent*) override;
  void focusOutEvent(QFocusEvent*) override;
  void keyPressEvent(QKeyEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void leaveEvent(QEvent*) override;
  void themeChanged() override;

 private:
  static constexpr int kMeta = 0;
  static constexpr int kTitle = 1;

  struct Text {
    widgets::TextLayout layout;
    QMarginsF padding;
    QRect rect;  // at placedWidth_
  };

  void showFresh();
  int side() const { return highlighted() ? metrics::kRowHighlightSide : 0; }
  // The parts, and their spans from the current tokens, built when first needed (the row
  // is in its page by then, under any tokens of its own) and again after a release.
  void buildTexts() const;
  const widgets::TextLayout& text(int i) const;
  QRect rectOf(int i) const;
  int textHeight(int i, int width) const;
  int naturalWidth(int i) const;
  // Lays the texts out from the top at `width`; keeps their places when `apply`. Returns
  // the height.
  int arrange(int width, bool apply) const;
  void placeTexts() const;
  // A text may have changed its height: drop the kept heights and tell the list.
  void partsChanged();
  int linkAt(QPoint at) const;
  void openLink(int index);
  void moveFocus(int link);

  EntryRowArgs args_;
  // Meta, title, [description], [label, links...]; none while the texts are let go.
  mutable std::vector<Text> parts_;
  int partCount_ = 0;
  int firstLink_ = 0;  // partCount_ when there are no sources
  int label_ = -1;
  mutable bool built_ = false;
  mutable int placedWidth_ = -1;  // the width the texts' rects are for
  int focused_ = -1;              // the focused link, counted from the first
  int pressed_ = -1;
  bool ring_ = false;  // the focus came from the keyboard
  // Heights for the last widths asked: each time the page grows its scroll area asks for
  // its width with and without the scroll bar, and the page's size hint for a third.
  static constexpr int kKept = 4;
  mutable int hfwWidth_[kKept] = {-1, -1, -1, -1};
  mutable int hfwHeight_[kKept] = {};
  int changes_ = 0;
};

}  // namespace eventpage
