#pragma once
// The tray icon with its context menu of keyed items.
#include <QIcon>
#include <QString>
#include <optional>
#include <vector>

namespace services {

struct TrayMenuItem {
  enum class Kind { Normal, CheckBox, Separator };
  QString key;  // empty for a separator
  Kind kind = Kind::Normal;
  QString label;
  std::optional<bool> checked;  // check boxes only
  bool enabled = true;
};

class TrayListener {
 public:
  virtual ~TrayListener() = default;
  // The chosen item with its check-box state before the choice.
  virtual void onTrayMenuItemClick(const TrayMenuItem& item) = 0;
};

class Tray {
 public:
  virtual ~Tray() = default;
  // False when the desktop shows no tray; the app then never hides its only window.
  virtual bool isAvailable() const = 0;
  // A template icon is monochrome and may be recoloured to suit the panel.
  virtual void setIcon(const QIcon& icon, bool isTemplate, int size) = 0;
  virtual void setToolTip(const QString& text) = 0;
  virtual void setContextMenu(const std::vector<TrayMenuItem>& items) = 0;
  virtual void addListener(TrayListener* listener) = 0;
  virtual void removeListener(TrayListener* listener) = 0;
};

}  // namespace services
