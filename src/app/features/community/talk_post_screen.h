#pragma once
// One community post with its comments ("/talk/post/:id"), and the bar to add a comment
// behind the community gate. Whatever way the reader leaves it, the screen closes with
// whether anything changed on it, so the screen under it can reload.
#include <QPointer>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

#include "app/data/community/community.h"
#include "platform/router/route.h"
#include "platform/router/router.h"
#include "platform/state/state.h"

class QVBoxLayout;

namespace browse {
class BrowseList;
}
namespace widgets {
class AppBar;
class Button;
class TextArea;
}  // namespace widgets

namespace community {

class TalkGate;

inline constexpr int kTalkCommentMax = 1000;

class TalkPostScreen : public state::ConsumerWidget, public router::PopInterceptor {
 public:
  explicit TalkPostScreen(QString id, QWidget* parent = nullptr,
                          state::Container* container = nullptr);

  QCoro::Task<void> send();
  void reload();
  QCoro::Task<void> refresh();

  bool changed() const { return changed_; }
  bool sending() const { return sending_; }
  widgets::TextArea* field() const { return field_; }
  widgets::Button* sendButton() const { return send_; }
  TalkGate* gate() const { return gate_; }
  QWidget* bar() const { return bar_; }
  QWidget* menu() const { return menu_; }
  browse::BrowseList* list() const { return list_; }

  // Every way back closes the screen with the changed flag.
  QVariant popResult(const QVariant&) override { return changed_; }

 protected:
  void rebuild() override;

 private:
  void showState(const QString& key, QWidget* page);
  void showPost(const data::TalkPostFull& post);
  void setSending(bool on);

  QString id_;
  bool sending_ = false, changed_ = false;
  widgets::AppBar* appBar_;
  QWidget* menu_ = nullptr;
  QVBoxLayout* body_;
  QWidget* stateWidget_ = nullptr;
  QString shownKey_;
  browse::BrowseList* list_;
  QWidget* bar_;
  TalkGate* gate_;
  widgets::TextArea* field_;
  widgets::Button* send_;
  QWidget* spinner_;
  const std::optional<data::TalkPostFull>* shownPost_ = nullptr;
  state::AsyncValue<std::optional<data::TalkPostFull>> value_;  // keeps the shown post alive
};

QWidget* buildTalkPostScreen(state::Container& container, const router::RouteState& state);

}  // namespace community
