/*
 * Shows the sections that have no tab of their own in a bottom sheet and hands the chosen branch
 * index back to the awaiting caller. The content is a plain column of rows built from moreItems. A
 * tapped row closes the modal with its index, and that value travels through the awaited sheet to
 * become the optional result.
 */
#include "app/features/shell/more_sheet.h"

#include <QPainter>
#include <QVBoxLayout>

#include "app/core/theme.h"
#include "app/features/shell/menu_items.h"
#include "app/features/shell/shell_button.h"
#include "app/features/shell/shell_icon.h"
#include "app/features/shell/shell_style.h"
#include "app/l10n/l.h"
#include "platform/ui/modal.h"
#include "platform/ui/tap_target.h"

namespace shell {
using namespace metrics;
namespace {

class MoreRow : public ui::TapTarget {
 public:
  MoreRow(const MoreItem& item, bool current, QWidget* parent)
      : TapTarget(parent), item_(item), current_(current) {
    setObjectName(QStringLiteral("more-%1").arg(item.index));
    setAccessibleName(item.label);
    setSelected(current);
    // Mirrors the label weight as a dynamic property, so it can be read through a plain QWidget;
    // this row type is local to the file.
    setProperty("weight", weight());
    setFixedHeight(kSheetRowHeight);
    setOverlayRadius(0);
    setOnTap([this] { ui::closeModal(this, item_.index); });
  }
  int weight() const { return current_ ? 800 : 500; }

 protected:
  void paintEvent(QPaintEvent*) override {
    const core::Ql ql = core::Ql::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF icon(rtl ? width() - kSheetIconInset - kSheetIconSize : kSheetIconInset,
                      (height() - kSheetIconSize) / 2.0, kSheetIconSize, kSheetIconSize);
    paintShellIcon(p, icon, item_.icon, ql.ink);
    p.setFont(shellFont(kSheetTextSize, weight()));
    p.setPen(ql.ink);
    // Right-to-left swaps the insets: in a row 400 wide the text spans 58 to 380, or 20 to 342
    // when mirrored, clear of the icon at either edge.
    const QRectF text(rtl ? kSheetTextEndPadding : kSheetTextStart, 0,
                      width() - kSheetTextStart - kSheetTextEndPadding, height());
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeading, item_.label);
    paintOverlay(p);
  }

 private:
  MoreItem item_;
  bool current_;
};

class MoreSheet : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), core::Ql::of(this).bg);
  }
};

}  // namespace

// The sheet is returned without a parent, so the caller must take ownership; the rows belong to
// the sheet. Labels are read once, from the catalog current at this moment.
QWidget* buildMoreSheet(int current) {
  auto* sheet = new MoreSheet;
  sheet->setObjectName(QStringLiteral("more-sheet"));
  auto* column = new QVBoxLayout(sheet);
  column->setContentsMargins(0, kSheetPaddingTop, 0, kSheetPaddingBottom);
  column->setSpacing(0);
  for (const MoreItem& item : moreItems(l10n::L::of())) {
    column->addWidget(new MoreRow(item, item.index == current, sheet));
  }
  return sheet;
}

QCoro::Task<std::optional<int>> showMoreSheet(QWidget* parent, int current) {
  // The whole sheet, handle band included, stands on the page background.
  const QColor bg = core::Ql::of(parent).bg;
  auto sheet = ui::showBottomSheet(parent, buildMoreSheet(current), 0.85, bg);
  const auto result = co_await sheet;
  co_return ui::resultAs<int>(result);
}

}  // namespace shell
