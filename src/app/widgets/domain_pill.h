#pragma once
// A rounded label in the colours of the category's topic domain; quiet events show it in
// ink on a faint ink fill instead.
#include "app/widgets/styled_text.h"

namespace widgets {

class DomainPill : public StyledText {
 public:
  DomainPill(QString category, bool quiet, QString label, QWidget* parent = nullptr);
  // Text and fill colours for the current tokens.
  core::DomainColors colors() const;

 protected:
  void paintBackground(QPainter& p) override;

 private:
  QString category_;
  bool quiet_;
};

}  // namespace widgets
