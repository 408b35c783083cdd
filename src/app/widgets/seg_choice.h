#pragma once
// A segmented choice: equal segments in an ink outline, the selected one filled with ink.
// Tapping a segment reports its value, also when it is already selected.
#include <QList>
#include <QVariantAnimation>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "app/widgets/themed.h"

namespace ui {
class TapTarget;
}

namespace widgets {

// The segments by index; SegChoice<T> maps them to the caller's values.
class SegChoiceBase : public Themed<QWidget> {
 public:
  SegChoiceBase(QStringList labels, int selected, std::function<void(int)> onTapIndex,
                int height = 40, qreal fontSize = 14, QWidget* parent = nullptr);

  int selectedIndex() const { return selected_; }
  void setSelectedIndex(int index);  // -1: none
  int count() const { return int(segments_.size()); }
  ui::TapTarget* segment(int i) const { return segments_[i]; }
  // How filled segment i is now (0 to 1; animates over 150 ms).
  qreal fillOf(int i) const { return fill_[i]; }
  qreal labelSize() const { return fontSize_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  friend class Segment;
  QRectF segmentRect(int i) const;

  QStringList labels_;
  int selected_ = -1;
  qreal fontSize_;
  std::vector<ui::TapTarget*> segments_;
  std::vector<qreal> fill_, from_;
  QVariantAnimation anim_;
};

template <class T>
class SegChoice : public SegChoiceBase {
 public:
  using Options = std::vector<std::pair<T, QString>>;

  SegChoice(Options options, std::optional<T> selected, std::function<void(const T&)> onChanged,
            int height = 40, qreal fontSize = 14, QWidget* parent = nullptr)
      : SegChoiceBase(
            labelsOf(options), indexOf(options, selected),
            [this](int i) {
              if (onChanged_) onChanged_(options_[size_t(i)].first);
            },
            height, fontSize, parent),
        options_(std::move(options)),
        onChanged_(std::move(onChanged)) {}

  void setSelected(std::optional<T> value) { setSelectedIndex(indexOf(options_, value)); }

 private:
  static QStringList labelsOf(const Options& options) {
    QStringList out;
    for (const auto& o : options) out << o.second;
    return out;
  }
  static int indexOf(const Options& options, const std::optional<T>& value) {
    if (!value) return -1;
    for (size_t i = 0; i < options.size(); ++i)
      if (options[i].first == *value) return int(i);
    return -1;
  }

  Options options_;
  std::function<void(const T&)> onChanged_;
};

}  // namespace widgets
