#pragma once
// The few colours the toolkit's widgets paint with. The app sets them from its theme tokens
// whenever the look changes; the defaults are the light look's, so tests need no theme.
#include <QColor>
#include <QObject>

#include "platform/ui/text_style.h"

namespace ui {

struct SnackStyle {
  QColor background = QColor::fromRgba(0xFF131311);
  QColor foreground = Qt::white;  // text and action
  TextStyle text{.pixelSize = 14, .lineHeight = 1.45};
  qreal radius = 8;
};

struct UiStyle {
  QColor press = QColor::fromRgba(0x0F131311);  // pressed, hovered and focused overlays
  QColor surface = Qt::white;                   // dialogs and sheets
  QColor ink = QColor::fromRgba(0xFF131311);    // progress indicators
  QColor line = QColor::fromRgba(0xFFE3E3DF);   // sheet drag handle
  QColor scrim = QColor::fromRgba(0x66000000);  // behind dialogs and sheets
  qreal dialogRadius = 8;
  SnackStyle snack;
};

const UiStyle& uiStyle();
void setUiStyle(const UiStyle& style);  // repaints the widgets through uiStyleNotifier()

class UiStyleNotifier : public QObject {
  Q_OBJECT
 signals:
  void changed();
};
UiStyleNotifier* uiStyleNotifier();

}  // namespace ui
