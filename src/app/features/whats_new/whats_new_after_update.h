#pragma once
// What's new after an update: once after the shell's first frame, the pending cards of the
// running version are marked seen and then shown over the shell.
#include <QCoro/QCoroTask>

#include "platform/state/state.h"

class QWidget;

namespace whatsnew {

// A hidden shell (a start in the mini shape) gets them once it shows. Nothing pending, a shell
// gone on the way, or any error: nothing is shown or reported.
QCoro::Task<void> showPendingNews(QWidget* shell, state::Container& container);

}  // namespace whatsnew
