#pragma once
// The top bar of a full screen: a back button when there is a page to go back to, and an
// optional title.
#include <QMargins>
#include <QMarginsF>
#include <QWidget>
#include <functional>
#include <memory>

#include "app/core/navigation.h"

namespace widgets {

struct AppBarStyle {
  int height = 52;
  int preferredWidth = 320;
  QMargins margins{8, 0, 16, 0};
  int spacing = 4;
  QMarginsF backPadding{10, 8, 10, 8};
  qreal backGlyphSize = 22;
  int backGlyphWeight = 500;
  qreal titleSize = 20;  // head style
};
inline const AppBarStyle kDefaultAppBarStyle{};

class AppBar : public QWidget {
 public:
  // `onBack` empty: no back button.
  AppBar(QString title, std::function<void()> onBack, QWidget* parent = nullptr,
         const AppBarStyle& st = kDefaultAppBarStyle);
  QString title() const { return title_; }
  // Puts a control at the bar's end (after the title), such as a menu button.
  void addAction(QWidget* action);
  QSize sizeHint() const override { return {st_.preferredWidth, st_.height}; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void showEvent(QShowEvent* event) override;

 private:
  QString title_;
  AppBarStyle st_;
  QWidget* back_ = nullptr;
};

// A back action that pops the page's navigator (a view's navigatorProvider) when it can. The
// bar shows it only while the navigator of its page can pop.
std::function<void()> backAction(std::shared_ptr<core::Navigator> navigator);

}  // namespace widgets
