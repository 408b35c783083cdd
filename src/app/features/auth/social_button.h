#pragma once
// One sign-in choice of the login screen: a mark at the start edge and the label centred
// between 52 px margins, shrunk to fit. While its sign-in runs, a spinner in the text
// colour takes the mark's place and taps are ignored.
#include <QTimer>
#include <optional>

#include "app/features/auth/auth_style.h"
#include "app/widgets/text_layout.h"
#include "app/widgets/themed.h"
#include "platform/ui/tap_target.h"

namespace auth {

enum class SocialMark { google, kakao, naver, email };

struct SocialLook {
  QString label;
  SocialMark mark;
  QColor background, text;
  std::optional<QColor> border;
};

class SocialButton : public widgets::Themed<ui::TapTarget> {
 public:
  SocialButton(const QString& name, SocialLook look, std::function<void()> onTap,
               QWidget* parent = nullptr);

  QString label() const { return look_.label; }
  bool isRunning() const { return running_; }
  void setRunning(bool running);
  void setLook(SocialLook look);

  QSize sizeHint() const override { return {metrics::kSocialButtonHintWidth, kHeight}; }
  static constexpr int kHeight = metrics::kSocialButtonHeight;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void paintMark(QPainter& p, const QRectF& box) const;

  SocialLook look_;
  bool running_ = false;
  int angle_ = 0;
  QTimer spin_;
  widgets::TextLayout text_;
};

}  // namespace auth
