#pragma once
// A text component: one paragraph of spans built from the current tokens, with padding,
// width-dependent height and its plain text as the accessible name.
#include <QMarginsF>
#include <functional>

#include "app/widgets/text_layout.h"
#include "app/widgets/themed.h"
#include "platform/ui/tap_target.h"

namespace widgets {

class StyledText : public Themed<ui::TapTarget> {
 public:
  using Build = std::function<QList<Span>(const core::Ql&)>;

  explicit StyledText(QWidget* parent = nullptr);

  void setBuild(Build build);
  void setOptions(TextOptions options);
  void setPadding(QMarginsF padding);
  QMarginsF padding() const { return padding_; }

  // The laid-out text, as it stands for the current width (tests, grabs).
  const TextLayout& block() const;
  // Lets the laid-out lines go until the text is measured or painted again (for a text far
  // from view: its heights are kept by whoever placed it).
  void releaseLayout();
  QString text() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void themeChanged() override;
  void paintEvent(QPaintEvent*) override;
  // Drawn under the text (pills, chips).
  virtual void paintBackground(QPainter&) {}
  void changeEvent(QEvent* e) override;
  bool event(QEvent* e) override;

 protected:
  // Rebuilds the spans (after an argument changed).
  void refresh();

 private:
  QSizeF layoutFor(qreal width) const;

  Build build_;
  core::Ql builtWith_;  // the tokens the spans were built from
  QMarginsF padding_;
  mutable TextLayout block_;
  mutable qreal laidWidth_ = -1;
  mutable Qt::LayoutDirection laidDirection_ = Qt::LeftToRight;
};

}  // namespace widgets
