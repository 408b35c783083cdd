#pragma once
// A line of meta facts joined by " · ", with an optional gold highlight first and an
// optional bold first fact; empty facts are dropped.
#include <QStringList>
#include <optional>

#include "app/widgets/styled_text.h"

namespace widgets {

class MetaLine : public StyledText {
 public:
  explicit MetaLine(QStringList parts, std::optional<QString> highlight = std::nullopt,
                    int maxLines = 1, bool boldFirst = false, QWidget* parent = nullptr);
  static QList<Span> spansFor(const core::Ql& ql, const QStringList& parts,
                              const std::optional<QString>& highlight, bool boldFirst);
};

}  // namespace widgets
