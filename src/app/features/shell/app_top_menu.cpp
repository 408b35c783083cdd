/*
 * Builds the top row once and afterwards keeps it fitting its width. Changes to items, index,
 * texts or the mini button end in fit(), which shows or hides the name and gives the entries and
 * buttons one common scale. While the bar is hidden, fit() only notes that it is due, and
 * showEvent() catches up. Taps leave through the callbacks, and the highlight moves only when the
 * owner calls setIndex().
 */
#include "app/features/shell/app_top_menu.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

#include "app/core/theme.h"
#include "app/features/shell/shell_button.h"
#include "app/features/shell/shell_style.h"
#include "app/widgets/app_mark.h"

namespace shell {
using namespace metrics;
namespace {

// The application name: heading weight at 17 px, one line, at most 200 px, elided.
class NameText : public QWidget {
 public:
  explicit NameText(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Clicks on the name go to the bar behind it, as if the name were not there.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  void setText(const QString& text) {
    text_ = text;
    setAccessibleName(text);
    updateGeometry();
    update();
  }
  QSize sizeHint() const override {
    const qreal w = QFontMetricsF(shellFont(kNameSize, 800)).horizontalAdvance(text_);
    // A text 120.3 px wide asks for 122 px, which leaves elidedText() in paintEvent() room to
    // spare. Above kNameMaxWidth the hint stops growing and the name is elided there.
    return QSize(qMin(kNameMaxWidth, qCeil(w) + 1), kNameHeight);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(shellFont(kNameSize, 800));
    p.setPen(core::Ql::of(this).ink);
    const QString shown = p.fontMetrics().elidedText(text_, Qt::ElideRight, width());
    p.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeading, shown);
  }

 private:
  QString text_;
};

}  // namespace

AppTopMenu::AppTopMenu(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("app-top-menu"));
  setFixedHeight(kTopMenuHeight);
  // With Ignored, the width the contents ask for does not count in the parent's layout, so they
  // cannot keep the window from getting narrower; fit() shrinks them instead.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  auto* row = new QHBoxLayout(this);
  // The top and bottom margins leave free the two rules drawn in paintEvent().
  row->setContentsMargins(kTopMenuPaddingStart, kTopRuleThickness, kTopMenuPaddingEnd,
                          kBottomRuleThickness);
  row->setSpacing(0);
  auto* mark = new ui::TapTarget(this);
  mark->setObjectName(QStringLiteral("menu-mark"));
  mark->setFixedSize(kMarkBoxSize, kMarkBoxSize);
  auto* markLayout = new QHBoxLayout(mark);
  markLayout->setContentsMargins(kMarkPadding, kMarkPadding, kMarkPadding, kMarkPadding);
  markLayout->addWidget(new widgets::AppMark(kMarkSize, mark));
  // The mark acts as a second way to the first entry, index 0.
  mark->setOnTap([this] {
    if (onTap) onTap(0);
  });
  mark_ = mark;
  row->addWidget(mark_);
  row->addSpacing(kMarkToNameGap);
  name_ = new NameText(this);
  name_->setObjectName(QStringLiteral("menu-app-name"));
  row->addWidget(name_);
  // The stretch takes up the spare width and so pushes everything added after it to the end of the
  // row.
  row->addStretch(1);
  for (int i = 0; i < 7; ++i) {
    auto* entry = new ShellButton(this);
    entry->setObjectName(QStringLiteral("menu-%1").arg(i));
    entry->setOnTap([this, i] {
      if (onTap) onTap(i);
    });
    entries_.push_back(entry);
    row->addWidget(entry);
  }
  row->addSpacing(kEntriesToButtonsGap);
  // Each call also adds the button to the row, so the order of the calls below is the order on
  // screen.
  auto makeButton = [this, row](const char* key, ShellButton::Tone tone) {
    auto* b = new ShellButton(this);
    b->setObjectName(QString::fromLatin1(key));
    b->setFixedRowHeight(kMenuButtonRowHeight);
    b->setTone(tone);
    b->setOverlayRadius(kMenuButtonCornerRadius);
    row->addWidget(b, 0, Qt::AlignVCenter);
    return b;
  };
  country_ = makeButton("menu-country", ShellButton::Tone::muted);
  country_->setDropDown(true);
  country_->setOnTap([this] {
    if (onCountry) onCountry();
  });
  mini_ = makeButton("menu-mini", ShellButton::Tone::muted);
  mini_->setIcon(ShellIcon::pip);
  mini_->setOnTap([this] {
    if (onMini) onMini();
  });
  settings_ = makeButton("menu-settings", ShellButton::Tone::muted);
  settings_->setIcon(ShellIcon::gear);
  settings_->setOnTap([this] {
    if (onSettings) onSettings();
  });
  connect(core::themeNotifier(), &core::ThemeNotifier::themeChanged, this,
          qOverload<>(&QWidget::update));
}

void AppTopMenu::setIndex(int index) {
  index_ = index;
  refresh();
}

void AppTopMenu::setItems(const QList<MenuItem>& items) {
  items_ = items;
  refresh();
}

void AppTopMenu::setSettingsActive(bool active) {
  settingsActive_ = active;
  settings_->setTone(active ? ShellButton::Tone::ink : ShellButton::Tone::muted);
  settings_->setSelected(active);
}

void AppTopMenu::setCountry(const QString& code) { country_->setText(code.toUpper()); }

void AppTopMenu::setTexts(const QString& appName, const QString& countryTip, const QString& miniTip,
                          const QString& miniLabel, const QString& settingsTip) {
  // The cast holds because the constructor is the one place that sets name_, and it makes a
  // NameText. The header knows just a QWidget, since the class is local to this file.
  static_cast<NameText*>(name_)->setText(appName);
  mark_->setAccessibleName(appName);
  country_->setToolTip(countryTip);
  mini_->setToolTip(miniTip);
  mini_->setText(miniLabel);
  settings_->setToolTip(settingsTip);
  settings_->setAccessibleName(settingsTip);
  fit();
}

ShellButton* AppTopMenu::entry(int index) const { return entries_.value(index); }

// isHidden() looks at the name's own state, so the answer, as of the last fit() that measured,
// does not depend on whether the bar itself is on screen.
bool AppTopMenu::showsName() const { return !name_->isHidden(); }

void AppTopMenu::refresh() {
  for (int i = 0; i < entries_.size(); ++i) {
    ShellButton* e = entries_[i];
    const bool current = i == index_;
    // Entries past the end of the items keep their old text and badge but still get their
    // highlight updated.
    if (i < items_.size()) {
      e->setText(items_[i].label);
      e->setBadge(items_[i].badge);
    }
    e->setWeight(current ? 800 : 500);
    e->setUnderlined(current);
    e->setSelected(current);
  }
  // The current entry is set in a heavier weight, which changes its width, so a new index needs a
  // new fit just as new labels do.
  fit();
}

void AppTopMenu::setMiniShown(bool shown) {
  mini_->setVisible(shown);
  fit();
}

// The entries and buttons shrink together when the bar is too narrow for them. A hidden bar
// (the narrow layout, or one still being built at a child's default width) measures nothing:
// each scale it would try is a text size of its own, and Qt resolves a font for each.
void AppTopMenu::fit() {
  if (!isVisible()) {
    fitPending_ = true;
    return;
  }
  fitPending_ = false;
  // Decided before measuring, because the fixed width below counts the name only when it is
  // visible. At 1179 px the name is gone, at 1180 px it is there.
  name_->setVisible(width() >= kNameMinWidth);
  QList<ShellButton*> parts = entries_;
  parts << country_;
  if (!mini_->isHidden()) parts << mini_;
  parts << settings_;
  // Back to full size before measuring. If 1000 px of buttons had been scaled to 0.8 for a room of
  // 800, measuring them as they stand would give 800, which seems to fit, and the scale would jump
  // back to 1.
  for (ShellButton* b : parts) b->setScale(1);
  int needed = 0;
  for (ShellButton* b : parts) needed += b->sizeHint().width();
  const int fixed = kTopMenuPaddingStart + kMarkBoxSize + kMarkToNameGap + kEntriesToButtonsGap +
                    kTopMenuPaddingEnd + (name_->isVisible() ? name_->sizeHint().width() : 0);
  const int room = width() - fixed;
  // With 1000 px needed and 800 of room the scale is 0.8. Where the fixed parts leave no room at
  // all it stays 1, so setScale() gets neither zero nor a negative number.
  const qreal scale = needed > room && room > 0 ? qreal(room) / needed : 1.0;
  for (ShellButton* b : parts) b->setScale(scale);
}

void AppTopMenu::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  fit();
}

void AppTopMenu::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // The bar already counts as visible here, so fit() measures instead of putting it off again.
  if (fitPending_) fit();
}

void AppTopMenu::paintEvent(QPaintEvent*) {
  const core::Ql ql = core::Ql::of(this);
  QPainter p(this);
  p.fillRect(rect(), ql.bg);
  p.fillRect(QRect(0, 0, width(), kTopRuleThickness), ql.ink);
  p.fillRect(QRect(0, height() - kBottomRuleThickness, width(), kBottomRuleThickness), ql.ink);
}

}  // namespace shell

#include "moc_app_top_menu.cpp"
