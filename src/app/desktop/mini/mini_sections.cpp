/*
 * Turns one SectionsData value into child widgets stacked from the top: the notice, the all-hidden
 * text, then each section's head and rows. set() stores the content, makes, updates or removes
 * widgets to match it, and ends in arrange(), which places them, notes each block's area and works
 * out the total height. paintEvent() only fills those areas behind the children, and a resize
 * repeats the placing without touching what the widgets show.
 */
#include "app/desktop/mini/mini_sections.h"

#include <QPainter>
#include <QSet>
#include <cmath>

#include "app/desktop/mini/mini_parts.h"
#include "app/desktop/mini/mini_style.h"
#include "app/widgets/styled_text.h"

namespace desktop::mini {

using namespace metrics;

Sections::Sections(QWidget* parent) : Themed(parent) {
  setObjectName(QStringLiteral("mini-sections"));
  // The notice and the all-hidden text are made once and then only shown or hidden, unlike heads
  // and rows, which come and go with the content.
  notice_ = new Notice(this);
  notice_->hide();
  allHidden_ = new widgets::StyledText(this);
  allHidden_->setObjectName(QStringLiteral("mini-all-hidden"));
  allHidden_->hide();
}

Sections::~Sections() = default;

// Walks content_ rather than rows_, because a QHash keeps no useful order.
QList<Row*> Sections::rows() const {
  QList<Row*> out;
  for (const SectionData& s : content_.sections) {
    for (const RowData& r : s.rows) {
      if (Row* row = rows_.value(s.key + u':' + r.line.id)) out.append(row);
    }
  }
  return out;
}

void Sections::set(SectionsData content) {
  content_ = std::move(content);
  const double x = content_.fontSize;

  notice_->setVisible(content_.notice.has_value());
  if (content_.notice) {
    const NoticeData& n = *content_.notice;
    notice_->set(n.label, n.title, n.closeLabel, x, n.open, n.close);
  }
  allHidden_->setVisible(content_.allHidden.has_value());
  if (content_.allHidden) {
    allHidden_->setBuild([text = *content_.allHidden, x](const core::Ql& q) {
      return QList<widgets::Span>{{text, miniStyle(0.9 * x, 400, 1.4, q.muted)}};
    });
  }

  // Heads and blocks by section, rows by key: what stays is updated, the rest goes.
  QSet<QString> keptSections, keptRows;
  for (const SectionData& s : content_.sections) {
    keptSections.insert(s.key);
    // For a new section this adds an empty Block, whose null head tells that its widgets are still
    // to be made.
    Block& block = blocks_[s.key];
    if (!block.head) {
      block.head = new SecHead(this);
      block.head->setObjectName(QStringLiteral("mini-head-") + s.key);
      // A child made after its parent is already visible stays hidden until it is shown.
      block.head->show();
    }
    block.head->setTitle(s.title);
    if (s.empty) {
      if (!block.empty) {
        block.empty = miniOneLine(this);
        block.empty->setObjectName(QStringLiteral("mini-empty-") + s.key);
        block.empty->setPadding(QMarginsF(kSectionSide, 0, kSectionSide, 0));
        block.empty->show();
      }
      block.empty->setBuild([text = *s.empty, x](const core::Ql& q) {
        return QList<widgets::Span>{{text, miniStyle(0.9 * x, 400, 1.3, q.muted)}};
      });
    } else if (block.empty) {
      delete block.empty;
      // arrange() places the empty line whenever this pointer is set, so it must not outlive the
      // widget.
      block.empty = nullptr;
    }
    for (const RowData& r : s.rows) {
      const QString key = s.key + u':' + r.line.id;
      keptRows.insert(key);
      if (Row* row = rows_.value(key)) {
        row->setRowData(r);
      } else {
        row = new Row(r, this);
        row->setObjectName(QStringLiteral("mini-row-") + key);
        row->show();
        rows_.insert(key, row);
      }
    }
  }
  for (auto it = rows_.begin(); it != rows_.end();) {
    if (keptRows.contains(it.key())) {
      ++it;
      continue;
    }
    it.value()->hide();
    it.value()->deleteLater();  // it may be the row whose tap led here
    it = rows_.erase(it);
  }
  for (auto it = blocks_.begin(); it != blocks_.end();) {
    if (keptSections.contains(it.key())) {
      ++it;
      continue;
    }
    // The section's rows have already gone in the loop above, as none of their keys was kept.
    // `empty` may be null, which delete accepts.
    delete it->head;
    delete it->empty;
    it = blocks_.erase(it);
  }
  arrange();
}

void Sections::resizeEvent(QResizeEvent*) { arrange(); }

void Sections::arrange() {
  const int w = width();
  const int inner = std::max(0, w - 2 * kSectionSide);
  const int oneRow = int(std::lround(rowHeight(content_.fontSize, false)));
  int y = 0;
  if (content_.notice) {
    y += kNoticeGap;
    notice_->setGeometry(kSectionSide, y, inner, oneRow);
    y += oneRow;
  }
  if (content_.allHidden) {
    y += kAllHiddenGap;
    const int h = allHidden_->heightForWidth(inner);
    allHidden_->setGeometry(kSectionSide, y, inner, h);
    y += h;
  }
  for (const SectionData& s : content_.sections) {
    Block& block = blocks_[s.key];
    block.head->setGeometry(kSectionSide, y, inner, SecHead::kHeight);
    y += SecHead::kHeight;
    const int top = y;
    if (block.empty) {
      const int h = block.empty->heightForWidth(inner);
      // Centres the text in the height of one row: in a row of 30, a text 20 high starts 5 lower.
      block.empty->setGeometry(kSectionSide, y + (oneRow - h) / 2, inner, h);
      y += oneRow;
    }
    for (const RowData& r : s.rows) {
      Row* row = rows_.value(s.key + u':' + r.line.id);
      const int h = row->rowHeight();
      row->setGeometry(kSectionSide, y, inner, h);
      y += h;
    }
    // Starts below the head, so only the rows or the empty line lie on the surface colour.
    block.area = QRect(kSectionSide, top, inner, y - top);
  }
  height_ = y + kSectionsBottom;
  // A new minimum height can resize this widget and so call arrange() again; that pass finds the
  // height unchanged and goes no further.
  if (minimumHeight() != height_) setMinimumHeight(height_);
  // Block areas can move while the widget keeps its size, so the repaint has to be asked for.
  update();
}

void Sections::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QColor surface = ql().surface;
  for (const Block& b : std::as_const(blocks_)) p.fillRect(b.area, surface);
}

}  // namespace desktop::mini
