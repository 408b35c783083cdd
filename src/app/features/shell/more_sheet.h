#pragma once
// The sheet of further sections in the compact layout; rows keyed "more-<index>".
#include <QCoro/QCoroTask>
#include <optional>

class QWidget;

namespace shell {

// Lists the more items, the current branch's label in bold; gives the chosen branch index,
// or none when dismissed.
QCoro::Task<std::optional<int>> showMoreSheet(QWidget* parent, int current);
// The sheet's content, as showMoreSheet opens it (tests look at it).
QWidget* buildMoreSheet(int current);

}  // namespace shell
