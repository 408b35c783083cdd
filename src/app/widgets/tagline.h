#pragma once
// The top line of an event card: optional domain pill (at most 40 % wide), the status
// mark, the status and facts as one meta text, and an optional trailing text (at most 30 %).
#include <QStringList>
#include <optional>

#include "app/widgets/themed.h"

namespace widgets {

class DomainPill;
class StatusDot;
class StyledText;

struct TaglineArgs {
  QString status;
  QString statusLabel;
  std::optional<QString> highlight;
  QStringList parts;
  std::optional<QString> trailing;
  bool quiet = false;
};

class Tagline : public Themed<QWidget> {
 public:
  // Takes ownership of `pill` (may be null).
  Tagline(DomainPill* pill, TaglineArgs args, QWidget* parent = nullptr);

  DomainPill* pill() const { return pill_; }
  StatusDot* dot() const { return dot_; }
  StyledText* mainText() const { return text_; }
  StyledText* trailingText() const { return trailing_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent*) override;
  void changeEvent(QEvent* e) override;

 private:
  void place();

  DomainPill* pill_;
  StatusDot* dot_;
  StyledText* text_;
  StyledText* trailing_ = nullptr;
};

}  // namespace widgets
