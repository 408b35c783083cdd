#pragma once
// The rows of a list of records, built as they come into view: a first page at once, then
// a page more whenever the end of the built rows nears the bottom of the scrolled view, so
// opening a long page costs what is on screen, not the length of the page.
#include <QPointer>
#include <QSet>
#include <QWidget>

#include "app/data/models.h"

class QAbstractScrollArea;
class QVBoxLayout;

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
  static constexpr int kPage = 12;
  static constexpr char kName[] = "record-list";

  RecordList(QList<data::TimelineEntry> records, RecordListArgs args, QWidget* parent = nullptr);

  // The records new since the reference time changed: the built rows follow in place.
  void setFresh(const QSet<QString>& fresh);
  void buildAll();
  int count() const { return int(records_.size()); }
  int builtCount() const { return int(rows_.size()); }
  const QList<EntryRow*>& rows() const { return rows_; }

 protected:
  bool event(QEvent* e) override;

 private:
  void buildUpTo(int n);
  void checkSoon();
  void grow();

  QList<data::TimelineEntry> records_;
  RecordListArgs args_;
  QVBoxLayout* column_;
  QList<EntryRow*> rows_;
  QPointer<QAbstractScrollArea> area_;
  bool checkPending_ = false;
};

}  // namespace eventpage
