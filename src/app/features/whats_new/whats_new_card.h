#pragma once
// One card of the deck: the picture filling what the text leaves, then the title and body.
#include "app/data/whats_new_items.h"
#include "app/widgets/themed.h"

class QScrollArea;

namespace ui {
class NetworkImage;
}
namespace widgets {
class StyledText;
}

namespace whatsnew {

class WhatsNewCard : public widgets::Themed<QWidget> {
 public:
  explicit WhatsNewCard(data::WhatsNewItem item, QWidget* parent = nullptr);

  const data::WhatsNewItem& item() const { return item_; }
  ui::NetworkImage* image() const { return image_; }
  QRect pictureRect() const { return picture_; }
  widgets::StyledText* title() const { return title_; }
  widgets::StyledText* body() const { return body_; }  // null for an empty body

 protected:
  void resizeEvent(QResizeEvent*) override;
  void paintEvent(QPaintEvent*) override;

 private:
  data::WhatsNewItem item_;
  ui::NetworkImage* image_;
  QScrollArea* textScroll_;
  widgets::StyledText* title_;
  widgets::StyledText* body_ = nullptr;
  QRect picture_;
};

}  // namespace whatsnew
