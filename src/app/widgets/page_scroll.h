#pragma once
// The vertical scroll area of a full page: no frame, no sideways scrolling, and transparent
// so the page frame's background shows through.
#include <QString>

class QScrollArea;
class QWidget;

namespace widgets {

QScrollArea* pageScroll(QWidget* content, const QString& objectName);

}  // namespace widgets
