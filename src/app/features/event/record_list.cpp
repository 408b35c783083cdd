#include "app/features/event/record_list.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include "app/features/event/entry_row.h"
#include "app/features/event/event_values.h"

namespace eventpage {

RecordList::RecordList(QList<data::TimelineEntry> records, RecordListArgs args, QWidget* parent)
    : QWidget(parent), records_(std::move(records)), args_(std::move(args)) {
  setObjectName(QString::fromLatin1(kName));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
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
  // The rows come in a box of their own, shown at once: showing a widget lays out every
  // layout above it, and a row at a time would do that for each row.
  auto* page = new QWidget;
  auto* rows = new QVBoxLayout(page);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  for (int i = builtCount(); i < n; ++i) {
    const data::TimelineEntry& r = records_[i];
    auto* row = new EntryRow({.record = r,
                              .locale = args_.locale,
                              .fresh = args_.fresh.contains(r.id),
                              .quiet = args_.quiet,
                              .major = args_.marksMajor && isMajor(r),
                              .last = i == count() - 1});
    rows_ << row;
    rows->addWidget(row);
  }
  column_->addWidget(page);
  if (isVisible()) page->show();
}

bool RecordList::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::Show:
    case QEvent::ParentChange:
    case QEvent::Resize:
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
  if (checkPending_ || builtCount() == count()) return;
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
  if (builtCount() == count() || !isVisible()) return;
  if (!area_) {
    for (QWidget* w = parentWidget(); w && !area_; w = w->parentWidget())
      if (auto* area = qobject_cast<QAbstractScrollArea*>(w->parentWidget());
          area && area->viewport() == w)
        area_ = area;
    if (!area_) return;
    connect(area_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { checkSoon(); });
  }
  // A screen of rows is kept ready below what is seen.
  QWidget* view = area_->viewport();
  const int bottom = mapTo(view, QPoint(0, height())).y();
  if (bottom > 2 * view->height()) return;
  buildUpTo(builtCount() + kPage);
}

}  // namespace eventpage
