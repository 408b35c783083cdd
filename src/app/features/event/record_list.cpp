#include "app/features/event/record_list.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QScrollBar>

#include "app/features/event/entry_row.h"
#include "app/features/event/event_values.h"

namespace eventpage {
namespace {

// Holds a page of rows; a row whose height changed tells the list, which places the rows.
class Page : public QWidget {
 public:
  explicit Page(QWidget* list) : QWidget(list) {}

 protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::LayoutRequest) QCoreApplication::sendEvent(parentWidget(), e);
    return QWidget::event(e);
  }
};

// Even the same geometry set again marks the widget and its parents for Qt's walk over what
// covers what on the next paint; a row that stays where it is is left alone.
void setIfMoved(QWidget* w, const QRect& r) {
  if (w->geometry() != r) w->setGeometry(r);
}

}  // namespace

RecordList::RecordList(QList<data::TimelineEntry> records, RecordListArgs args, QWidget* parent)
    : QWidget(parent), records_(std::move(records)), args_(std::move(args)) {
  setObjectName(QString::fromLatin1(kName));
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  buildUpTo(kPage);
}

void RecordList::setFresh(const QSet<QString>& fresh) {
  args_.fresh = fresh;
  for (EntryRow* row : rows_) row->setFresh(fresh.contains(row->record().id));
}

void RecordList::buildAll() { buildUpTo(count()); }

void RecordList::buildUpTo(int n) {
  n = std::min(n, count());
  if (n <= builtCount()) return;
  const int from = builtCount();
  const qsizetype pagesBefore = pages_.size();
  for (int i = from; i < n; ++i) {
    if (i / kPage >= pages_.size()) pages_ << new Page(this);
    const data::TimelineEntry& r = records_[i];
    rows_ << new EntryRow({.record = r,
                           .locale = args_.locale,
                           .fresh = args_.fresh.contains(r.id),
                           .quiet = args_.quiet,
                           .major = args_.marksMajor && isMajor(r),
                           .last = i == count() - 1},
                          pages_[i / kPage]);
  }
  shaped_.resize(rows_.size(), true);
  // The heights kept at the other widths grow by the new rows alone: summing every row again
  // would make each new slice cost the length already read.
  for (int k = 0; k < 2; ++k)
    if (otherWidth_[k] >= 0)
      for (int i = from; i < n; ++i) otherHeight_[k] += rows_[i]->heightForWidth(otherWidth_[k]);
  if (placedWidth_ >= 0) place(from);
  // Nothing above the list lays out for the new rows: it has no layout, so showing a row
  // goes no further than the row.
  if (isVisible()) {
    for (int i = from; i < n; ++i) rows_[i]->show();
    for (qsizetype p = pagesBefore; p < pages_.size(); ++p) pages_[p]->show();
  }
  updateGeometry();
}

void RecordList::place(int from) {
  const int w = placedWidth_;
  heights_.resize(rows_.size());
  from -= from % kPage;  // from the top of its page, whose height is the sum of its rows
  int y = 0;
  for (int i = 0; i < from; ++i) y += heights_[i];
  for (qsizetype p = from / kPage; p < pages_.size(); ++p) {
    const int top = y;
    const int end = std::min(int(rows_.size()), int(p + 1) * kPage);
    for (int i = int(p) * kPage; i < end; ++i) {
      const int h = rows_[i]->heightForWidth(w);
      setIfMoved(rows_[i], QRect(0, y - top, w, h));
      heights_[i] = h;
      y += h;
    }
    setIfMoved(pages_[p], QRect(0, top, w, y - top));
  }
  if (y != height_) {
    height_ = y;
    updateGeometry();
  }
}

int RecordList::heightForWidth(int width) const {
  if (width == placedWidth_) return height_;
  if (width == otherWidth_[1]) {
    std::swap(otherWidth_[0], otherWidth_[1]);
    std::swap(otherHeight_[0], otherHeight_[1]);
  } else if (width != otherWidth_[0]) {
    otherWidth_[1] = otherWidth_[0];
    otherHeight_[1] = otherHeight_[0];
    otherHeight_[0] = 0;
    for (const EntryRow* row : rows_) otherHeight_[0] += row->heightForWidth(width);
    otherWidth_[0] = width;
  }
  return otherHeight_[0];
}

// No width of its own: the list takes its column's, and measuring a row's natural width
// would lay its texts out once more at a width the row never has.
QSize RecordList::sizeHint() const { return {0, height_}; }

QSize RecordList::minimumSizeHint() const { return {0, height_}; }

bool RecordList::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::Resize:
      if (width() != placedWidth_) {
        placedWidth_ = width();
        place(0);
      }
      checkSoon();
      break;
    case QEvent::LayoutRequest:
      // A row's height changed (a new mark, the look, the language): the rows it moves
      // follow; each row answers from its kept height unless it changed.
      otherWidth_[0] = otherWidth_[1] = -1;
      if (placedWidth_ >= 0) place(0);
      break;
    case QEvent::Show:
    case QEvent::ParentChange:
    case QEvent::Move:
      checkSoon();
      break;
    default:
      break;
  }
  return QWidget::event(e);
}

// Checked after the events at hand, when the layout has placed what was just built.
void RecordList::checkSoon() {
  if (checkPending_) return;
  checkPending_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        checkPending_ = false;
        grow();
      },
      Qt::QueuedConnection);
}

void RecordList::grow() {
  if (!isVisible()) return;
  if (!area_) {
    for (QWidget* w = parentWidget(); w && !area_; w = w->parentWidget())
      if (auto* area = qobject_cast<QAbstractScrollArea*>(w->parentWidget());
          area && area->viewport() == w)
        area_ = area;
    if (!area_) return;
    connect(area_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { checkSoon(); });
  }
  QWidget* view = area_->viewport();
  releaseFar(view);
  // A screen of rows is kept ready below what is seen.
  const int bottom = mapTo(view, QPoint(0, height())).y();
  if (builtCount() == count() || bottom > 2 * view->height()) return;
  buildUpTo(builtCount() + kSlice);
  // The next few in a later turn, so a paint can come between.
  checkSoon();
}

void RecordList::releaseFar(const QWidget* view) {
  if (placedWidth_ < 0) return;
  const int top = -mapTo(view, QPoint(0, 0)).y();
  const int margin = 2 * view->height();
  int y = 0;
  for (qsizetype i = 0; i < rows_.size(); ++i) {
    const int h = heights_.value(i);
    const bool near = y + h >= top - margin && y <= top + view->height() + margin;
    if (!near && shaped_[i]) rows_[i]->releaseText();
    shaped_[i] = near;
    y += h;
  }
}

}  // namespace eventpage
