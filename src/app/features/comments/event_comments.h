#pragma once
// The comments at the end of an event page: the heading with the backend's count, the
// comment box, and the comments as a one-level thread with likes, replies and each item's
// menu. Likes are optimistic and kept as overrides for the panel's life.
#include <QHash>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "app/data/community/comments.h"
#include "app/widgets/styled_text.h"
#include "app/widgets/themed.h"
#include "platform/state/state.h"

class QVBoxLayout;
class QLabel;

namespace widgets {
class Button;
class TextArea;
}  // namespace widgets

namespace comments {

inline constexpr int kCommentMax = 3000;
inline constexpr int kReplyIndent = 22;

// The heart and its count (or "Like").
class LikeButton : public widgets::StyledText {
 public:
  LikeButton(const QString& commentId, data::LikeState state, QWidget* parent = nullptr);
  void setState(data::LikeState state);
  data::LikeState state() const { return state_; }

 private:
  data::LikeState state_;
};

// The like steps every list of event comments takes: signed out, "/login" and nothing
// else; otherwise `show` gets the toggled state at once, then the backend's answer, or the
// earlier state back and the failure's message. `previous` is the state on screen (the
// list's override, else the row's own). Nothing is shown once `owner` is gone.
QCoro::Task<void> toggleLike(QPointer<QWidget> owner, state::Container* container,
                             QString commentId, data::LikeState previous,
                             std::function<void(data::LikeState)> show);

class CommentRow : public widgets::Themed<QWidget> {
 public:
  // `now` is what the comment's age counts to.
  CommentRow(const data::EventComment& comment, data::Instant now, bool reply, bool first,
             bool highlight, std::optional<data::LikeState> likeState, std::function<void()> onLike,
             std::function<void()> onChanged, std::function<void()> onReply,
             QWidget* parent = nullptr);

  const QString& commentId() const { return id_; }
  bool isReply() const { return reply_; }
  bool isHighlighted() const { return highlight_; }
  bool hasHairline() const { return !first_; }
  LikeButton* likeButton() const { return like_; }
  QWidget* replyButton() const { return replyButton_; }
  QWidget* body() const { return body_; }
  void setLikeState(data::LikeState state) { like_->setState(state); }
  // The layout's start margin (the reply indent) on the side the direction puts first.
  int startMargin() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void changeEvent(QEvent* e) override;

 private:
  void placeIndent();

  QString id_;
  bool reply_, first_, highlight_;
  LikeButton* like_;
  QWidget* replyButton_ = nullptr;
  QWidget* body_ = nullptr;
};

// The comment box. Signed out: a sign-in button. Signed in: the reply line, the field
// (collapsed to one line until it is focused), its counter, the note and the Post button.
class CommentInput : public state::ConsumerWidget {
 public:
  CommentInput(QString eventId, std::function<void()> onPosted, std::function<void()> onCancelReply,
               QWidget* parent = nullptr, state::Container* container = nullptr);

  void setReplyTo(std::optional<data::EventComment> comment);
  const std::optional<data::EventComment>& replyTo() const { return replyTo_; }
  // Expands the box and puts the keyboard focus in the field.
  void focus();
  QCoro::Task<void> send();

  bool expanded() const { return expanded_; }
  bool sending() const { return sending_; }
  widgets::TextArea* field() const { return field_; }
  widgets::Button* sendButton() const { return send_; }

 protected:
  void rebuild() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void setExpanded(bool on);
  void refreshControls();

  QString eventId_;
  std::function<void()> onPosted_, onCancelReply_;
  std::optional<data::EventComment> replyTo_;
  bool expanded_ = false;
  bool sending_ = false;
  QWidget* login_;
  QWidget* writer_;
  QWidget* replyLine_;
  widgets::StyledText* replyLabel_;
  QWidget* fieldBox_;
  widgets::TextArea* field_;
  QWidget* footer_;
  widgets::Button* send_;
};

class EventCommentsPanel : public state::ConsumerWidget {
 public:
  EventCommentsPanel(QString eventId, std::optional<QString> highlightId, QWidget* parent = nullptr,
                     state::Container* container = nullptr);

  CommentInput* input() const { return input_; }
  const QHash<QString, data::LikeState>& overrides() const { return overrides_; }
  CommentRow* row(const QString& commentId) const { return rows_.value(commentId); }
  QList<CommentRow*> rows() const;
  QString headingText() const;

  QCoro::Task<void> like(data::EventComment comment);
  void reload();

 protected:
  void rebuild() override;

 private:
  void showList(const data::EventComments* value, bool failed, bool loading);
  void clearList();

  QString eventId_;
  std::optional<QString> highlightId_;
  QHash<QString, data::LikeState> overrides_;
  QVBoxLayout* column_;
  QWidget* headingHost_;
  QVBoxLayout* headingLayout_;
  QWidget* heading_ = nullptr;
  QString headingShown_;
  CommentInput* input_;
  QWidget* list_;
  QVBoxLayout* listLayout_;
  QHash<QString, CommentRow*> rows_;
  const data::EventComments* shown_ = nullptr;
  QString stateShown_;
  state::AsyncValue<data::EventComments> value_;  // keeps the shown list alive
};

}  // namespace comments
