#pragma once
// The rows of a list of records, built as they come into view: a first page at once, then
// a few more per turn of the event loop whenever the end of the built rows nears the bottom
// of the scrolled view (so no frame waits for a page of rows), so
// opening a long page costs what is on screen, not the length of the page. The rows are
// placed by hand, one under another: a new page goes below the last row and the rows above
// keep their places and their measured heights, so appending costs the new rows only. The
// rows stand in pages of twelve, so a paint or a look for what covers the view walks the
// pages, not every row of a long list.
// Rows far from the view let their laid-out text go (their heights stay), so memory follows
// what is near the view more than the length read.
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
  static constexpr int kPage = 12;  // built at once on opening
  static constexpr int kSlice = 3;  // built per turn of the event loop while scrolling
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
  void buildUpTo(int n);
  void checkSoon();
  void grow();
  // Measures the rows from `from` on at the list's width and places those that moved.
  void place(int from);
  // Rows more than two screens from the view let their texts' lines go.
  void releaseFar(const QWidget* view);

  QList<data::TimelineEntry> records_;
  RecordListArgs args_;
  QList<EntryRow*> rows_;
  QList<QWidget*> pages_;  // rows [i * kPage, (i + 1) * kPage) stand in pages_[i]
  QList<int> heights_;     // each built row's height at placedWidth_
  QList<bool> shaped_;     // the row may hold laid-out text
  int placedWidth_ = -1;   // -1: nothing placed yet
  int height_ = 0;         // the rows' height at placedWidth_
  // The last other widths asked and the rows' height there, until a row changes.
  mutable int otherWidth_[2] = {-1, -1};
  mutable int otherHeight_[2] = {};
  QPointer<QAbstractScrollArea> area_;
  bool checkPending_ = false;
};

}  // namespace eventpage
