#pragma once
// The hint of the recall search field: while the field is empty, example searches change
// every 3.5 s with a cross-fade; with none, the fixed hint. Accessibility always reads the
// fixed hint.
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>

#include "app/widgets/text_layout.h"
#include "platform/state/state.h"

class QLineEdit;

namespace widgets {

class RotatingHint : public state::ConsumerWidget {
 public:
  static constexpr int kPeriodMs = 3500, kFadeMs = 400;

  RotatingHint(QString hint, QLineEdit* controller, QWidget* parent = nullptr,
               state::Container* container = nullptr);

  QString shownText() const { return shown_; }
  int position() const { return position_; }
  // One tick of the rotation timer (tests drive it directly).
  void tick();

  QSize sizeHint() const override;

 protected:
  void rebuild() override;
  void paintEvent(QPaintEvent*) override;

 private:
  int exampleCount() const;
  void show(const QString& text);

  QString hint_;
  QPointer<QLineEdit> controller_;
  QTimer timer_;
  int position_ = 0;
  QString shown_, previous_;
  QVariantAnimation fade_;
  qreal progress_ = 1;
};

}  // namespace widgets
