/*
 * Shows a bottom sheet where the reader hides, shows and reorders tabs. Taps and drags do not
 * change the rows directly: toggle() and reorder() compute new lists with tabToggle() and
 * tabReorder() and store them through the tabPrefsProvider notifier. rebuild() watches that
 * provider and makes the rows anew when order or hidden set differ from what is shown. Each row
 * carries a Handle that turns pointer positions into a drop index. showTabSettings() opens the
 * sheet and finishes when it closes.
 */
#include "app/features/browse_controls/tab_settings_sheet.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/l10n/l.h"
#include "app/widgets/button.h"
#include "app/widgets/check_box.h"
#include "app/widgets/icon.h"
#include "app/widgets/labels.h"
#include "app/widgets/styled_text.h"
#include "platform/ui/accessibility.h"
#include "platform/ui/modal.h"
#include "platform/ui/tap_target.h"

namespace browse {

// Returns the new hidden list without touching prefs. A hidden key becomes visible; a visible one
// is hidden only while at least two are visible, so one tab remains. Otherwise the list comes back
// unchanged, which toggle() takes as nothing to do.
QStringList tabToggle(const core::TabPrefs& prefs, const QString& key) {
  QStringList hidden = prefs.hidden;
  if (hidden.contains(key)) {
    hidden.removeAll(key);
  } else if (prefs.visible().size() >= 2) {
    hidden.append(key);
  }
  return hidden;
}

// Moves the entry at a to the gap b, where b counts gaps in the list before the move. With A B C
// D, a = 0 and b = 3 give B C A D, and a = 3 and b = 1 give A D B C. An a out of range returns the
// order as it was.
QStringList tabReorder(const QStringList& order, int a, int b) {
  QStringList out = order;
  if (a < 0 || a >= out.size()) return out;
  const QString moved = out.takeAt(a);
  // Taking the entry out shifts all later gaps down by one, so a move towards the end needs b - 1.
  const int at = a < b ? b - 1 : b;
  // A b beyond either end lands at that end.
  out.insert(std::clamp(at, 0, int(out.size())), moved);
  return out;
}

namespace {

// The drag handle: pressing it and moving picks up its row; releasing drops it where the
// pointer is among the rows.
class Handle : public QWidget {
 public:
  // index is the row's place in the order when it was built; a new order brings new rows and
  // handles, so it is not updated.
  Handle(TabSettingsSheet* sheet, QWidget* rowsBox, int index, QWidget* parent)
      : QWidget(parent), sheet_(sheet), rowsBox_(rowsBox), index_(index) {
    setFixedSize(40, 40);
    setCursor(Qt::OpenHandCursor);
    setAccessibleName(QStringLiteral("reorder"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    widgets::paintIcon(p, QRectF(width() / 2.0 - 10, height() / 2.0 - 10, 20, 20),
                       QStringLiteral("handle"), core::Ql::of(this), widgets::IconRole::muted);
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return;
    // The event stays accepted, so the row beneath does not take the press as the start of a tap.
    dragging_ = true;
    setCursor(Qt::ClosedHandCursor);
  }
  // While dragging, a line shows where the row would land.
  void mouseMoveEvent(QMouseEvent* e) override {
    if (!dragging_) return;
    const QList<QWidget*> rows = rowWidgets();
    const int b = dropIndex(rows, e->position().toPoint());
    if (!marker_) {
      // A child of the rows' box but outside its layout, so showing it moves no row. It lacks the
      // tabRow property and is therefore not counted as one.
      marker_ = new QWidget(rowsBox_);
      marker_->setAttribute(Qt::WA_TransparentForMouseEvents);
      marker_->setAutoFillBackground(true);
      QPalette pal = marker_->palette();
      pal.setColor(QPalette::Window, core::Ql::of(this).ink);
      marker_->setPalette(pal);
    }
    int y = 0;
    // The line goes at the top of the row that would follow, or below the last row when b is past
    // the end.
    if (b < rows.size())
      y = rows[b]->y();
    else if (!rows.isEmpty())
      y = rows.last()->geometry().bottom() + 1;
    marker_->setGeometry(0, std::max(0, y - 1), rowsBox_->width(), 2);
    // Gaps index_ and index_ + 1 lie just before and just after the moved row, so a drop there
    // changes nothing and no line is shown.
    marker_->setVisible(b != index_ && b != index_ + 1);
    // Keeps the line above the rows it crosses.
    marker_->raise();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (!dragging_) return;
    dragging_ = false;
    setCursor(Qt::OpenHandCursor);
    // The guarded pointer becomes null here, so the next drag makes a new line.
    delete marker_;
    const int b = dropIndex(rowWidgets(), e->position().toPoint());
    if (b != index_ && b != index_ + 1) sheet_->reorder(index_, b);
  }

 private:
  QList<QWidget*> rowWidgets() const {
    QList<QWidget*> rows;
    // Direct children come in creation order, which is the order rebuild() adds the rows, so a
    // place in this list matches a place in the stored order.
    for (QWidget* row : rowsBox_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      if (row->property("tabRow").toBool()) rows << row;
    return rows;
  }
  // b: how many row middles lie above the pointer, counting the moved row in its place.
  int dropIndex(const QList<QWidget*>& rows, QPoint at) const {
    // The pointer is given relative to the handle, while row geometry is relative to the box. With
    // row middles at 21, 65 and 109, a pointer at 70 gives b = 2.
    const int y = mapTo(rowsBox_, at).y();
    int b = 0;
    for (QWidget* row : rows)
      if (row->geometry().center().y() < y) ++b;
    return b;
  }

  QPointer<QWidget> marker_;
  TabSettingsSheet* sheet_;
  QWidget* rowsBox_;
  int index_;
  bool dragging_ = false;
};

}  // namespace

TabSettingsSheet::TabSettingsSheet(QWidget* parent, state::Container* container)
    : state::ConsumerWidget(parent, container) {
  setObjectName(QStringLiteral("tab-settings"));
  const l10n::L& l = l10n::L::of();
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(20, 16, 20, 16);
  col->setSpacing(8);
  auto* title = new widgets::StyledText(this);
  ui::setAccessibleRole(title, QAccessible::Heading);
  title->setBuild([t = l.editTabs()](const core::Ql& ql) {
    return QList<widgets::Span>{{t, core::headStyle(20).withColor(ql.ink)}};
  });
  auto* hint = new widgets::StyledText(this);
  hint->setBuild([t = l.tabSettingsHint()](const core::Ql& ql) {
    return QList<widgets::Span>{{t, core::metaStyle(ql)}};
  });
  col->addWidget(title);
  col->addWidget(hint);

  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  rowsBox_ = new QWidget;
  rows_ = new QVBoxLayout(rowsBox_);
  rows_->setContentsMargins(0, 0, 0, 0);
  rows_->setSpacing(0);
  scroll->setWidget(rowsBox_);
  // The rows stand on the sheet itself, not on a box of the window's colour.
  scroll->viewport()->setAutoFillBackground(false);
  // Must follow setWidget(), which turns the fill on.
  rowsBox_->setAutoFillBackground(false);
  scroll->setMinimumHeight(200);
  col->addWidget(scroll, 1);

  auto* bottom = new QHBoxLayout;
  // The reset handler needs only the container, so it captures this pointer and not the sheet.
  state::Container* c = &this->container();
  reset_ = new widgets::Button(
      l.tabReset(), widgets::ButtonKind::text, [c] { c->notifier(core::tabPrefsProvider).reset(); },
      QStringLiteral("↺"), 2, this);
  reset_->setObjectName(QStringLiteral("tab-reset"));
  auto* ok = new widgets::Button(
      l.ok(), widgets::ButtonKind::filled, [this] { ui::dismissModal(this); }, {}, 1, this);
  ok->setObjectName(QStringLiteral("tab-ok"));
  bottom->addWidget(reset_, 1, Qt::AlignLeading);
  bottom->addWidget(ok, 0, Qt::AlignTrailing);
  col->addLayout(bottom);
  // Comes last because rebuild() uses reset_ and rows_, which must exist by then.
  rebuildNow();
}

void TabSettingsSheet::toggle(const QString& key) {
  const core::TabPrefs p = container().read(core::tabPrefsProvider);
  const QStringList hidden = tabToggle(p, key);
  if (hidden == p.hidden) return;
  container().notifier(core::tabPrefsProvider).set(p.order, hidden);
}

void TabSettingsSheet::reorder(int a, int b) {
  // Read afresh, so the change builds on the stored preferences and not on the copy in shown_.
  const core::TabPrefs p = container().read(core::tabPrefsProvider);
  container().notifier(core::tabPrefsProvider).set(tabReorder(p.order, a, b), p.hidden);
}

void TabSettingsSheet::rebuild() {
  const core::TabPrefs prefs = watch(core::tabPrefsProvider);
  // Set before the early return, so the button's state is brought up to date even when the rows
  // stay.
  reset_->setEnabled(!prefs.isDefault());
  // built_ forces the first build, when the preferences could equal the still empty shown_.
  if (built_ && prefs.order == shown_.order && prefs.hidden == shown_.hidden) return;
  built_ = true;
  shown_ = prefs;
  while (QLayoutItem* item = rows_->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      // The change may come from a click or drag inside this very row, whose handler is still
      // running, so deletion waits for the event loop.
      w->deleteLater();
    }
    // takeAt() hands over the layout item, and deleting it does not delete its widget.
    delete item;
  }
  const l10n::L& l = l10n::L::of();
  const QStringList visible = prefs.visible();
  for (int i = 0; i < prefs.order.size(); ++i) {
    const QString key = prefs.order[i];
    const bool shown = !prefs.hidden.contains(key);
    // The only visible tab gets no tap handler, a disabled box and muted text, in step with the
    // refusal in tabToggle().
    const bool lastVisible = shown && visible.size() == 1;
    auto* row = new ui::TapTarget(ui::TapTarget::Feedback::ring, rowsBox_);
    row->setObjectName(QStringLiteral("tab-row-") + key);
    // rowWidgets() finds the rows by this mark.
    row->setProperty("tabRow", true);
    row->setProperty("disabledRow", lastVisible);
    row->setAccessibleName(widgets::categoryLabel(l, key));
    if (!lastVisible) row->setOnTap([this, key] { toggle(key); });
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(4, 2, 0, 2);
    line->setSpacing(8);
    auto* box = new widgets::CheckBox(row);
    box->setObjectName(QStringLiteral("tab-check-") + key);
    box->setChecked(shown);
    box->setEnabled(!lastVisible);
    box->setAccessibleName(widgets::categoryLabel(l, key));
    // clicked reports the reader's action and not changes made by setChecked(). The box takes its
    // own clicks, so it needs this beside the row's tap handler.
    connect(box, &QCheckBox::clicked, this, [this, key] { toggle(key); });
    auto* label = new widgets::StyledText(row);
    // Lets a tap on the text fall through to the row.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setOptions({.maxLines = 1});
    label->setBuild([t = widgets::categoryLabel(l, key), lastVisible](const core::Ql& ql) {
      return QList<widgets::Span>{
          {t, ui::TextStyle{
                  .pixelSize = 15.5, .weight = 600, .color = lastVisible ? ql.muted : ql.ink}}};
    });
    auto* handle = new Handle(this, rowsBox_, i, row);
    handle->setObjectName(QStringLiteral("tab-handle-") + key);
    line->addWidget(box);
    line->addWidget(label, 1);
    line->addWidget(handle);
    rows_->addWidget(row);
  }
}

}  // namespace browse

namespace browse {

// Does nothing for a null context; otherwise the task stays suspended until the sheet is closed.
QCoro::Task<void> showTabSettings(QWidget* context) {
  if (!context) co_return;
  // As ui::showBottomSheet, with the awaiter and its state named: g++ 12 destroys a
  // temporary made in a coroutine twice.
  // The sheet lives in the world of the page that opened it.
  auto* sheet = new TabSettingsSheet(nullptr, &state::containerOf(context));
  // Placed on the window, so the sheet is not confined to the widget that asked for it.
  auto* host = new ui::ModalHost(context->window(), sheet,
                                 {.kind = ui::ModalKind::sheet, .maxHeightFraction = 0.85});
  // The shared pointer lives in the coroutine's frame, so the state outlasts the host if that is
  // destroyed first.
  const std::shared_ptr<ui::ModalHost::State> state = host->state();
  ui::ModalAwaiter closed{state};
  co_await closed;
}

}  // namespace browse
