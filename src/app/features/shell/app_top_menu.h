#pragma once
// The top menu bar of the wide layout: app mark, app name from 1180 px, then the section
// entries and the country, mini-window and settings buttons flush to the end.
#include <QList>
#include <QWidget>
#include <functional>

#include "app/features/shell/menu_items.h"

namespace shell {

class ShellButton;

class AppTopMenu : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kNameMinWidth = 1180;

  explicit AppTopMenu(QWidget* parent = nullptr);

  void setIndex(int index);
  void setItems(const QList<MenuItem>& items);
  void setSettingsActive(bool active);
  void setCountry(const QString& code);
  // The mini-window button is shown only while something opens the mini window.
  void setMiniShown(bool shown);
  void setTexts(const QString& appName, const QString& countryTip, const QString& miniTip,
                const QString& miniLabel, const QString& settingsTip);

  std::function<void(int)> onTap;
  std::function<void()> onSettings;
  std::function<void()> onCountry;
  std::function<void()> onMini;

  ShellButton* entry(int index) const;
  bool showsName() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void showEvent(QShowEvent*) override;

 private:
  void refresh();
  void fit();

  QWidget* mark_;
  QWidget* name_;
  QList<ShellButton*> entries_;
  ShellButton* country_;
  ShellButton* mini_;
  ShellButton* settings_;
  QList<MenuItem> items_;
  int index_ = 0;
  bool settingsActive_ = false;
  bool fitPending_ = true;
};

}  // namespace shell
