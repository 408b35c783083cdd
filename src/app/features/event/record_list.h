#pragma once
// The rows of a list of records, built as they come into view: a first page at once, then,
// in slices of a few rows per idle turn of the event loop (after the paint at hand), enough
// to keep a few screens built and measured below the view, so a frame that scrolls places
// and paints rows whose texts are already laid out, and opening a long page costs what is
// on screen, not the length of the page. The rows are placed by hand, one under another: a
// new page goes below the last row and the rows above keep their places and their measured
// heights, so appending costs the new rows only. The rows stand in pages of twelve and the
// pages in chapters of twelve, so a paint or a look for what covers the view walks the
// chapters and one chapter's pages, not every row or page of a long list.
// Rows far from the view let their laid-out text go (their heights stay), so memory follows
// what is near the view more than the length read. Nothing done per frame or per slice
// walks every row: the rows to let go and a row that changed are found from the view and
// the page that heard of the change.
#include <QElapsedTimer>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include "app/data/models.h"

class QAbstractScrollArea;

namespace eventpage {

class EntryRow;

struct RecordListArgs {
  QString locale;  // the catalog's locale name, for the dates
  QSet<QString> fresh;
  bool quiet = false;
  bool marksMajor = false;  // starts, verdicts and conclusions in heavier titles
};

class RecordList : public QWidget {
 public:
  static constexpr int kPage = 12;     // built at once on opening
  static constexpr int kSlice = 3;     // built per idle turn of the event loop
  static constexpr int kChapter = 12;  // pages a chapter holds
  // Screens built below the view: slices start when fewer than kLead - 2 are and stop at kLead.
  static constexpr int kLead = 4;
  // After End (the bar sent to its maximum) the rest is built in slices of kFollowSlice rows,
  // and the view goes to the new end every kFollowStepMs, until the last row is built or the
  // reader scrolls another way.
  static constexpr int kFollowSlice = 6;
  static constexpr int kFollowStepMs = 100;
  static constexpr char kName[] = "record-list";

  RecordList(QList<data::TimelineEntry> records, RecordListArgs args, QWidget* parent = nullptr);

  // The records new since the reference time changed: the built rows follow in place.
  void setFresh(const QSet<QString>& fresh);
  void buildAll();
  int count() const { return int(records_.size()); }
  int builtCount() const { return int(rows_.size()); }
  const QList<EntryRow*>& rows() const { return rows_; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  bool event(QEvent* e) override;

 private:
  class Page;

  void buildUpTo(int n);
  void checkSoon();
  void sliceSoon();
  // Builds what the view shows, then, in a slice (`slice`) or the next, the rows ahead.
  void grow(bool slice = false);
  // Measures the rows from `from` on at the list's width and places those that moved.
  void place(int from);
  // Places again from the first row of rows [from, to) whose parts changed since it was
  // placed, if any.
  void placeChanged(int from, int to);
  // Tells the layout above the rows' height.
  void tell();
  // Rows more than two screens above the view, or beyond the screens kept built below it,
  // let their texts' lines go.
  void releaseFar(int top, int screen);
  // Builds a slice of the rest while the view follows the end.
  void follow();

  QList<data::TimelineEntry> records_;
  RecordListArgs args_;
  QList<EntryRow*> rows_;
  QList<QWidget*> pages_;     // rows [i * kPage, (i + 1) * kPage) stand in pages_[i]
  QList<QWidget*> chapters_;  // pages [i * kChapter, (i + 1) * kChapter) in chapters_[i]
  QList<int> heights_;        // each built row's height at placedWidth_
  QList<int> tops_;           // and its top
  QList<int> changes_;        // its EntryRow::changes() when placed
  // Rows outside [shapedFrom_, shapedTo_) hold no laid-out text.
  mutable int shapedFrom_ = 0;
  mutable int shapedTo_ = 0;
  int placedWidth_ = -1;  // -1: nothing placed yet
  int height_ = 0;        // the rows' height at placedWidth_
  // The last other widths asked and the rows' height there, until a row changes.
  mutable int otherWidth_[2] = {-1, -1};
  mutable int otherHeight_[2] = {};
  QPointer<QAbstractScrollArea> area_;
  bool checkPending_ = false;
  bool slicePending_ = false;
  bool holding_ = false;  // slices run: the new height is told once they end
  bool following_ = false;
  QElapsedTimer followStep_;
  int toldHeight_ = 0;  // the height the layout above was last told
};

}  // namespace eventpage
