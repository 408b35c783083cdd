/*
 * Connects caller values to a row of pills by position. CzPillTabs turns its (value, text) pairs
 * into label and dot items plus a start index for CzPillTabsBase, which works with int indexes
 * alone. When the base reports index i, the template's callback looks up values_[i] and passes
 * that value to onSelect_; setSelected goes the other way, from value to index. So values_ must
 * keep the order of the pills, and -1 is the index that stands for no matching value.
 */
#pragma once
// A bar of pills: one accessible group labelled `label`, each pill an accessible button with
// a selected state. A tap on a pill reports its value, also when it is the selected one; the
// caller owns the selection (setSelected).
#include <QScrollArea>
#include <QVariantAnimation>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "app/widgets/text_layout.h"
#include "app/widgets/themed.h"
#include "platform/ui/tap_target.h"

namespace widgets {

class CzPill : public Themed<ui::TapTarget> {
 public:
  CzPill(QString label, std::optional<QString> dot, bool dense, bool selected,
         QWidget* parent = nullptr);
  void setPillSelected(bool selected);
  bool hasDot() const { return dot_.has_value(); }
  QString label() const { return label_; }
  qreal fill() const { return fill_; }  // 0 unselected look, 1 selected look

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override;
  void themeChanged() override;

 private:
  void relayout();

  QString label_;
  std::optional<QString> dot_;
  bool dense_;
  TextLayout text_;
  qreal fill_ = 0;
  QVariantAnimation anim_;
};

class CzPillTabsBase : public Themed<QWidget> {
 public:
  struct Item {
    QString label;
    std::optional<QString> dot;  // domain key of the dot, none: no dot
  };
  CzPillTabsBase(std::vector<Item> items, int selected, std::function<void(int)> onSelectIndex,
                 QString label, bool dense, QWidget* parent = nullptr);

  int count() const { return int(pills_.size()); }
  // There is no range check: i must be at least 0 and below count(). selectedIndex() can be -1, so
  // test it before passing it here.
  CzPill* pill(int i) const { return pills_[size_t(i)]; }
  int selectedIndex() const { return selected_; }
  void setSelectedIndex(int index);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  std::vector<CzPill*> pills_;
  QScrollArea* scroll_;
  QWidget* row_;
  int selected_;
};

template <class T>
class CzPillTabs : public CzPillTabsBase {
 public:
  using Items = std::vector<std::pair<T, QString>>;
  using DotOf = std::function<std::optional<QString>(const T&)>;

  // The base is built before values_ and onSelect_, so the callback handed to it may run only
  // after this constructor has finished. With items (10, "A") and (20, "B") and selected 20, the
  // base gets index 1; a tap on pill 0 then calls onSelect_(10).
  CzPillTabs(Items items, const T& selected, std::function<void(const T&)> onSelect, QString label,
             bool dense = false, DotOf dotOf = {}, QWidget* parent = nullptr)
      : CzPillTabsBase(
            itemsOf(items, dotOf), indexOf(items, selected),
            [this](int i) {
              // An empty onSelect is allowed; taps then report nothing.
              if (onSelect_) onSelect_(values_[size_t(i)]);
            },
            std::move(label), dense, parent),
        onSelect_(std::move(onSelect)) {
    for (auto& item : items) values_.push_back(item.first);
  }

  // T needs operator==. A value that is not among the items leaves index at -1, which is passed on
  // as it is.
  void setSelected(const T& value) {
    int index = -1;
    for (size_t i = 0; i < values_.size(); ++i)
      if (values_[i] == value) index = int(i);
    setSelectedIndex(index);
  }

 private:
  static std::vector<Item> itemsOf(const Items& items, const DotOf& dotOf) {
    std::vector<Item> out;
    for (const auto& [value, text] : items)
      out.push_back({text, dotOf ? dotOf(value) : std::nullopt});
    return out;
  }
  static int indexOf(const Items& items, const T& selected) {
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].first == selected) return int(i);
    return -1;
  }

  std::vector<T> values_;
  std::function<void(const T&)> onSelect_;
};

}  // namespace widgets
