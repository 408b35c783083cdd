#include "app/features/event/record_list.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QScrollBar>
#include <climits>

#include "app/features/event/entry_row.h"
#include "app/features/event/event_values.h"

namespace eventpage {

// Holds a page of rows. A row that changed, or was shown, posts a layout request to its page
// (which has no layout): the list looks at this page's rows only, not at every row.
class RecordList::Page : public QWidget {
 public:
  Page(RecordList* list, QWidget* chapter, int index)
      : QWidget(chapter), list_(list), index_(index) {}

 protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::LayoutRequest && list_->placedWidth_ >= 0)
      list_->placeChanged(index_ * kPage, (index_ + 1) * kPage);
    return QWidget::event(e);
  }

 private:
  RecordList* list_;
  int index_;
};

namespace {

// Even the same geometry set again marks the widget and its parents for Qt's walk over what
// covers what on the next paint; a row that stays where it is is left alone.
void setIfMoved(QWidget* w, const QRect& r) {
  if (w->geometry() != r) w->setGeometry(r);
}

QEvent::Type sliceEvent() {
  static const auto type = QEvent::Type(QEvent::registerEventType());
  return type;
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

void RecordList::buildAll() {
  holding_ = false;
  buildUpTo(count());
  if (toldHeight_ != height_) tell();
}

void RecordList::buildUpTo(int n) {
  n = std::min(n, count());
  if (n <= builtCount()) return;
  const int from = builtCount();
  const qsizetype pagesBefore = pages_.size();
  const qsizetype chaptersBefore = chapters_.size();
  for (int i = from; i < n; ++i) {
    if (i / kPage >= pages_.size()) {
      const int p = int(pages_.size());
      if (p / kChapter >= chapters_.size()) {
        chapters_ << new QWidget(this);
        // A chapter grows at its bottom as rows come: only what it gains is painted, not the
        // rows of it in view.
        chapters_.back()->setAttribute(Qt::WA_StaticContents);
      }
      pages_ << new Page(this, chapters_[p / kChapter], p);
    }
    const data::TimelineEntry& r = records_[i];
    rows_ << new EntryRow({.record = r,
                           .locale = args_.locale,
                           .fresh = args_.fresh.contains(r.id),
                           .quiet = args_.quiet,
                           .major = args_.marksMajor && isMajor(r),
                           .last = i == count() - 1},
                          pages_[i / kPage]);
  }
  // Measuring the new rows laid their texts out.
  shapedTo_ = int(rows_.size());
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
    for (qsizetype c = chaptersBefore; c < chapters_.size(); ++c) chapters_[c]->show();
  }
  if (!holding_) tell();
}

void RecordList::place(int from) {
  const int w = placedWidth_;
  const int n = int(rows_.size());
  heights_.resize(n);
  tops_.resize(n);
  changes_.resize(n);
  from -= from % kPage;  // from the top of its page, whose height is the sum of its rows
  // A row measured at a width it has not kept lays its texts out again.
  shapedFrom_ = std::min(shapedFrom_, from);
  shapedTo_ = n;
  // The rows above keep their places: no walk over them.
  int y = from == 0 ? 0 : tops_[from - 1] + heights_[from - 1];
  for (qsizetype p = from / kPage; p < pages_.size(); ++p) {
    const int top = y;
    // Pages stand in their chapter, which stands in the list.
    const int chapterRow = int(p / kChapter) * kChapter * kPage;
    const int chapterTop = chapterRow == int(p) * kPage ? top : tops_[chapterRow];
    const int end = std::min(n, int(p + 1) * kPage);
    for (int i = int(p) * kPage; i < end; ++i) {
      const int h = rows_[i]->heightForWidth(w);
      setIfMoved(rows_[i], QRect(0, y - top, w, h));
      heights_[i] = h;
      tops_[i] = y;
      changes_[i] = rows_[i]->changes();
      y += h;
    }
    setIfMoved(pages_[p], QRect(0, top - chapterTop, w, y - top));
    if ((p + 1) % kChapter == 0 || p + 1 == pages_.size())
      setIfMoved(chapters_[p / kChapter], QRect(0, chapterTop, w, y - chapterTop));
  }
  if (y != height_) {
    height_ = y;
    if (!holding_) tell();
  }
}

void RecordList::placeChanged(int from, int to) {
  // Showing a row posts a layout request too: then nothing changed and nothing is placed.
  const int placed = int(std::min(changes_.size(), rows_.size()));
  to = std::min(to, placed);
  int changed = -1;
  for (int i = from; i < to && changed < 0; ++i)
    if (rows_[i]->changes() != changes_[i]) changed = i;
  if (changed < 0 && (to < placed || placed == rows_.size())) return;
  otherWidth_[0] = otherWidth_[1] = -1;
  place(changed < 0 ? placed : changed);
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
    // Measured at a new width, far rows hold laid-out text again: a check lets them go.
    shapedFrom_ = 0;
    shapedTo_ = int(rows_.size());
    const_cast<RecordList*>(this)->checkSoon();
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
    case QEvent::Show:
      // Rows that changed while hidden told no page.
      if (placedWidth_ >= 0) placeChanged(0, int(rows_.size()));
      checkSoon();
      break;
    case QEvent::ParentChange:
    case QEvent::Move:
      checkSoon();
      break;
    case QEvent::Hide:
      following_ = false;
      break;
    default:
      if (e->type() == sliceEvent()) {
        slicePending_ = false;
        if (following_) {
          follow();
        } else {
          grow(true);
        }
        return true;
      }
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

// A slice of rows built ahead waits for the events at hand, the paint among them.
void RecordList::sliceSoon() {
  if (slicePending_) return;
  slicePending_ = true;
  QCoreApplication::postEvent(this, new QEvent(sliceEvent()), Qt::LowEventPriority);
}

void RecordList::grow(bool slice) {
  if (!isVisible() || placedWidth_ < 0) return;
  if (!area_) {
    for (QWidget* w = parentWidget(); w && !area_; w = w->parentWidget())
      if (auto* area = qobject_cast<QAbstractScrollArea*>(w->parentWidget());
          area && area->viewport() == w)
        area_ = area;
    if (!area_) return;
    connect(area_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { checkSoon(); });
    // End means the page's end, not the end of the rows built so far; any other move of the
    // reader's (a wheel, a drag, a page step) ends the following.
    connect(area_->verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) {
              following_ = action == QAbstractSlider::SliderToMaximum && builtCount() < count();
              if (!following_) return;
              followStep_.start();
              sliceSoon();
            });
  }
  if (following_) {
    // Where the layout took in the height last told, the view goes to the page's end; the
    // following ends there once every row is built and placed.
    QScrollBar* bar = area_->verticalScrollBar();
    bar->setValue(bar->maximum());
    if (builtCount() >= count() && height() == height_) following_ = false;
  }
  const QWidget* view = area_->viewport();
  const int top = -mapTo(view, QPoint(0, 0)).y();  // the view's top, in the list
  const int screen = view->height();
  releaseFar(top, screen);
  // The list's end shows in the view while rows remain (the rows ahead were outrun): the rows
  // that fill the view are built before this paint.
  if (toldHeight_ > top && toldHeight_ < top + screen &&
      (builtCount() < count() || height_ > toldHeight_)) {
    while (builtCount() < count() && height_ < top + screen) buildUpTo(builtCount() + kSlice);
    tell();
  }
  const auto ahead = [&] { return builtCount() < count() ? height_ - top - screen : INT_MAX; };
  if (slice && ahead() < kLead * screen) buildUpTo(builtCount() + kSlice);
  if (ahead() < (slice ? kLead : kLead - 2) * screen) {
    holding_ = true;
    sliceSoon();
  } else if (slice && holding_) {
    // The page lays out once for the rows of the whole run of slices: its new height moves
    // the blocks below the list and repaints what they cover.
    holding_ = false;
    tell();
  }
  // While slices run, the page's end stays a screen below the view.
  if (holding_ && toldHeight_ < top + 2 * screen) tell();
}

void RecordList::follow() {
  if (!isVisible() || placedWidth_ < 0 || !area_) {
    following_ = false;
    return;
  }
  buildUpTo(builtCount() + kFollowSlice);
  const bool done = builtCount() >= count();
  if (done || followStep_.hasExpired(kFollowStepMs)) {
    // The page lays out for the new height and the view goes to its end (grow, after the
    // resize); the rows passed by let their texts go there too.
    holding_ = false;
    tell();
    followStep_.start();
  }
  if (!done) sliceSoon();
}

void RecordList::tell() {
  toldHeight_ = height_;
  updateGeometry();
}

void RecordList::releaseFar(int top, int screen) {
  const int above = top - 2 * screen;
  const int below = top + (2 + kLead) * screen;
  // The rows stand top to bottom, so the near ones are one run, found by bisection: the
  // rows let go are those that left it, not every row of the list.
  const int placed = int(tops_.size());
  const auto firstWhere = [&](auto&& pred) {
    int lo = 0, hi = placed;
    while (lo < hi) {
      const int mid = (lo + hi) / 2;
      if (pred(mid))
        hi = mid;
      else
        lo = mid + 1;
    }
    return lo;
  };
  const int from = firstWhere([&](int i) { return tops_[i] + heights_[i] >= above; });
  const int to = firstWhere([&](int i) { return tops_[i] > below; });
  for (int i = shapedFrom_; i < std::min(shapedTo_, placed); ++i)
    if (i < from || i >= to) rows_[i]->releaseText();
  shapedFrom_ = from;
  // Rows not placed yet stay as they are.
  shapedTo_ = to < placed ? to : int(rows_.size());
}

}  // namespace eventpage
