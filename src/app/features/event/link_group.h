#pragma once
// A labelled group of links to the topic or person lists, with an optional more/less link.
#include <QList>
#include <QPair>
#include <QWidget>
#include <functional>
#include <optional>

namespace widgets {
class TextLink;
}

namespace eventpage {

struct LinkGroupArgs {
  QString label;
  QList<QPair<QString, QString>> links;  // text, route
  std::optional<QString> more;           // none: no more/less link
  std::function<void()> onMore;
};

class LinkGroup : public QWidget {
 public:
  explicit LinkGroup(LinkGroupArgs args, QWidget* parent = nullptr);
  QList<widgets::TextLink*> links() const { return links_; }
  widgets::TextLink* moreLink() const { return more_; }

 private:
  QList<widgets::TextLink*> links_;
  widgets::TextLink* more_ = nullptr;
};

}  // namespace eventpage
