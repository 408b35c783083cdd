#include "app/features/browse_controls/browse_list.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include "app/core/theme.h"
#include "app/data/inputs.h"
#include "platform/ui/pull_to_refresh.h"

namespace browse {
namespace {

// The scrolled content paints the page colour under its items itself and says it is
// opaque: moving it by a scroll then shifts the pixels already drawn and repaints only
// the strip that comes into view, instead of the whole viewport.
class Content : public QWidget {
 public:
  Content() { setAttribute(Qt::WA_OpaquePaintEvent); }

 protected:
  void paintEvent(QPaintEvent* e) override {
    QPainter(this).fillRect(e->rect(), core::Ql::of(this).bg);
  }
};

}  // namespace

BrowseList::BrowseList(int endSpace, QWidget* parent) : QScrollArea(parent) {
  setObjectName(QStringLiteral("browse-list"));
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::NoFocus);  // Tab goes to the rows; the page keys scroll the list
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->setAutoFillBackground(false);
  content_ = new Content;
  content_->setObjectName(QStringLiteral("browse-content"));
  content_->setAutoFillBackground(false);
  auto* outer = new QVBoxLayout(content_);
  outer->setContentsMargins(0, 0, 0, endSpace);
  outer->setSpacing(0);
  head_ = new QVBoxLayout;
  head_->setSpacing(0);
  bodyLayout_ = new QVBoxLayout;
  bodyLayout_->setSpacing(0);
  outer->addLayout(head_);
  outer->addLayout(bodyLayout_);
  outer->addStretch(1);
  setWidget(content_);
  content_->setAutoFillBackground(false);  // setWidget turns it on; the page colour shows
  connect(core::themeNotifier(), &core::ThemeNotifier::themeChanged, viewport(),
          [v = viewport(), c = content_] {
            v->update();
            c->update();
          });
}

bool BrowseList::viewportEvent(QEvent* e) {
  if (e->type() == QEvent::Paint)
    QPainter(viewport()).fillRect(viewport()->rect(), core::Ql::of(this).bg);
  return QScrollArea::viewportEvent(e);
}

void BrowseList::addHead(QWidget* item) { head_->addWidget(item); }

void BrowseList::setBody(const QList<QWidget*>& items) {
  // What the reader looks at stays put: the focused item where it stood in the view (found
  // again by its name when it was built anew), else the scroll position.
  QScrollBar* bar = verticalScrollBar();
  const int scrolled = bar->value();
  QWidget* focused = QApplication::focusWidget();
  QString anchorName, focusName;
  int anchorY = 0;
  if (focused && content_->isAncestorOf(focused)) {
    for (QWidget* w : std::as_const(body_)) {
      if (w != focused && !w->isAncestorOf(focused)) continue;
      anchorName = w->objectName();
      anchorY = w->mapTo(viewport(), QPoint()).y();
      focusName = focused->objectName();
      break;
    }
  }
  for (QWidget* w : std::as_const(body_)) {
    if (items.contains(w)) continue;
    w->hide();
    w->setParent(nullptr);  // gone from the tree at once; freed after this turn
    w->deleteLater();
  }
  // Items kept from before take their new places in order.
  while (QLayoutItem* item = bodyLayout_->takeAt(0)) delete item;
  body_ = items;
  for (QWidget* w : std::as_const(body_)) {
    bodyLayout_->addWidget(w);
    w->show();
  }
  if (scrolled == 0 && anchorName.isEmpty()) return;

  QWidget* anchor = nullptr;
  if (!anchorName.isEmpty()) {
    for (QWidget* w : std::as_const(body_))
      if (w->objectName() == anchorName) anchor = w;
  }
  // Lay the new body out now, so the place can be set before anything is painted.
  content_->layout()->activate();
  QEvent request(QEvent::LayoutRequest);
  QCoreApplication::sendEvent(this, &request);
  content_->layout()->activate();
  bar->setValue(anchor ? anchor->mapTo(content_, QPoint()).y() - anchorY : scrolled);
  if (anchor && QApplication::focusWidget() != focused) {
    QWidget* again = anchor->objectName() == focusName
                         ? anchor
                         : anchor->findChild<QWidget*>(focusName);
    if (again && !focusName.isEmpty()) again->setFocus(Qt::OtherFocusReason);
  }
}

void BrowseList::setOnRefresh(std::function<QCoro::Task<void>()> onRefresh) {
  if (!pull_) pull_ = new ui::PullToRefresh(this, std::move(onRefresh), data::appClock());
}

}  // namespace browse

namespace browse {

QWidget* padded(QWidget* child, QMargins margins) {
  auto* box = new QWidget;
  auto* l = new QVBoxLayout(box);
  l->setContentsMargins(margins);
  l->setSpacing(0);
  l->addWidget(child);
  return box;
}

QWidget* fixedHeight(QWidget* child, int height) {
  QWidget* box = padded(child, QMargins());
  box->setFixedHeight(height);
  return box;
}

}  // namespace browse
