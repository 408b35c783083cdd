/*
 * Builds the comment section of an event and runs its writing, liking and refreshing.
 * EventCommentsPanel watches the event's comments provider, turns a new value into a thread of
 * CommentRow widgets and keeps a CommentInput above them. After a successful post the input calls
 * back, and the panel drops the reply target and invalidates the provider, so the new comment
 * arrives through rebuild() and is not inserted by hand. Likes take another path: toggleLike()
 * hands states to the panel, which stores them by comment id and updates the row in place, and a
 * later list starts from the stored state.
 */
#include "app/features/comments/event_comments.h"
#include "app/data/clock.h"
#include "app/data/inputs.h"
#include "app/features/comments/comments_style.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "app/core/navigation.h"
#include "app/data/auth/auth.h"
#include "app/features/community/talk_common.h"
#include "app/l10n/l.h"
#include "app/widgets/button.h"
#include "app/widgets/dates.h"
#include "app/widgets/icon.h"
#include "app/widgets/panel.h"
#include "app/widgets/sec_head.h"
#include "app/widgets/spinner.h"
#include "app/widgets/text_area.h"
#include "app/widgets/text_link.h"
#include "platform/ui/accessibility.h"
#include "platform/ui/message_area.h"

namespace comments {
using namespace metrics;
namespace {

// Line ranges of the comment field, used in pairs: 1 to 1 while collapsed, 4 to 10 once expanded.
constexpr int kCollapsedLines = 1, kMinLines = 4, kMaxLines = 10;

bool signedInOf(const data::AuthState& s) { return s.user.has_value(); }

// The style is a function of the palette, so colours are picked when the text is built and not
// when the widget is made.
widgets::StyledText* plain(const QString& text, std::function<ui::TextStyle(const core::Ql&)> st,
                           QWidget* parent, int maxLines = 0) {
  auto* t = new widgets::StyledText(parent);
  t->setOptions({.maxLines = maxLines});
  // Text and style are captured by value because the builder outlives this call.
  t->setBuild([text, st = std::move(st)](const core::Ql& ql) {
    return QList<widgets::Span>{{text, st(ql)}};
  });
  return t;
}

}  // namespace

// ---- LikeButton

LikeButton::LikeButton(const QString& commentId, data::LikeState state, QWidget* parent)
    : StyledText(parent), state_(state) {
  setObjectName(QStringLiteral("like-") + commentId);
  // The class is a text widget, so the role is what tells assistive technology that it can be
  // pressed.
  ui::setAccessibleRole(this, QAccessible::Button);
  setPadding(QMarginsF(kLikePaddingStart, kActionPaddingY, kActionPaddingX, kActionPaddingY));
  setOptions({.maxLines = 1});
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // state_ is already set by the initializer; this call is needed to build the text and the
  // accessible name.
  setState(state);
}

// Heart and label come from the same state: {liked, 3} gives a filled heart and "3", {not liked,
// 0} a hollow heart and the localized word. A count below 1 is not shown as a number.
void LikeButton::setState(data::LikeState state) {
  state_ = state;
  const QString label =
      state.likes < 1 ? l10n::L::of().commentLike() : QString::number(state.likes);
  setBuild([state, label](const core::Ql& ql) {
    ui::TextStyle heart;
    heart.pixelSize = kHeartSize;
    heart.color = state.liked ? ql.ink : ql.muted;
    ui::TextStyle text = heart;
    text.pixelSize = kActionSize;
    text.weight = 600;
    return QList<widgets::Span>{{state.liked ? QStringLiteral("♥ ") : QStringLiteral("♡ "), heart},
                                {label, text}};
  });
  // The name is the label without the heart glyph, and is renewed here because the count changes
  // with the state.
  setAccessibleName(label);
}

// ---- CommentRow

CommentRow::CommentRow(const data::EventComment& c, data::Instant now, bool reply, bool first,
                       bool highlight, std::optional<data::LikeState> likeState,
                       std::function<void()> onLike, std::function<void()> onChanged,
                       std::function<void()> onReply, QWidget* parent)
    : Themed(parent), id_(c.id), reply_(reply), first_(first), highlight_(highlight) {
  setObjectName(QStringLiteral("c-") + c.id);
  const l10n::L& l = l10n::L::of();
  auto* col = new QVBoxLayout(this);
  // Has to follow the creation of the column, since placeIndent() works on layout().
  placeIndent();
  col->setSpacing(kRowGap);

  auto* meta = new QHBoxLayout;
  meta->setSpacing(kMetaGap);
  // The small down-and-right arrow before a reply's meta line; it turns with the direction.
  if (reply)
    meta->addWidget(new widgets::IconView(QStringLiteral("reply"), kReplyArrowSize,
                                          widgets::IconRole::muted, true, this),
                    0, Qt::AlignVCenter);
  const QString who = community::talkWho(l, c.who);
  // The age is worked out once, from the `now` passed in, and stands until the row is built again.
  const QString when = QStringLiteral(" · ") + widgets::timeAgo(l, c.createdAt, now);
  const bool mine = c.isMine;
  auto* metaText = new widgets::StyledText(this);
  metaText->setObjectName(QStringLiteral("comment-meta"));
  metaText->setOptions({.maxLines = 1});
  // The builder captures copies and not `c`, which is a reference that may not outlive the
  // constructor.
  metaText->setBuild([who, when, mine](const core::Ql& ql) {
    ui::TextStyle author;
    author.pixelSize = kAuthorSize;
    author.weight = mine ? 800 : 500;
    author.color = mine ? ql.ink : ql.muted;
    ui::TextStyle time;
    time.pixelSize = kTimeSize;
    time.color = ql.muted;
    return QList<widgets::Span>{{who, author}, {when, time}};
  });
  meta->addWidget(metaText);
  // The badge is null for a comment whose status is "visible", so an ordinary row gets nothing
  // here.
  if (QWidget* badge = community::makeTalkStatusBadge(l, c.status, this))
    meta->addWidget(badge, 0, Qt::AlignVCenter);
  meta->addStretch(1);
  col->addLayout(meta);

  const QString text = c.body;
  body_ = plain(
      text,
      [](const core::Ql& ql) {
        return ui::TextStyle{.pixelSize = kBodySize, .lineHeight = 1.55, .color = ql.body};
      },
      this);
  body_->setObjectName(QStringLiteral("comment-body"));
  col->addWidget(body_);

  auto* actions = new QHBoxLayout;
  actions->setSpacing(kActionsGap);
  // A state handed in by the list wins over the fetched one: fetched {not liked, 4} with an
  // override {liked, 5} shows 5.
  like_ = new LikeButton(c.id, likeState.value_or(data::LikeState{c.liked, c.likes}), this);
  like_->setOnTap(std::move(onLike));
  actions->addWidget(like_);
  // The panel passes an empty onReply for replies, which leaves them without the link and keeps
  // the thread one level deep. replyButton_ then stays null.
  if (onReply) {
    auto* replyLink = plain(
        l.commentReply(),
        [](const core::Ql& ql) {
          return ui::TextStyle{.pixelSize = kActionSize, .weight = 600, .color = ql.muted};
        },
        this, 1);
    replyLink->setObjectName(QStringLiteral("reply-") + c.id);
    replyLink->setPadding(
        QMarginsF(kActionPaddingX, kActionPaddingY, kActionPaddingX, kActionPaddingY));
    replyLink->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    ui::setAccessibleRole(replyLink, QAccessible::Button);
    replyLink->setOnTap(std::move(onReply));
    replyButton_ = replyLink;
    actions->addWidget(replyLink);
  }
  actions->addStretch();
  // isMine decides which entries the menu offers. onChanged runs after the chosen action has
  // succeeded.
  actions->addWidget(new community::TalkMenu(QStringLiteral("ecomment"), c.id, c.isMine,
                                             std::move(onChanged), this));
  col->addLayout(actions);
}

// A reply is indented at the start side: the left, or the right in right-to-left languages.
void CommentRow::placeIndent() {
  // A reply starts 22 pixels (kReplyIndent) further in than a top comment. The wider margin goes
  // left, or right under right-to-left, and the other side keeps the plain inset.
  const int start = reply_ ? kReplyIndent + kCommentInset : kCommentInset;
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  layout()->setContentsMargins(rtl ? kCommentInset : start, kRowPaddingTop,
                               rtl ? start : kCommentInset, kRowPaddingBottom);
}

int CommentRow::startMargin() const {
  const QMargins m = layout()->contentsMargins();
  return layoutDirection() == Qt::RightToLeft ? m.right() : m.left();
}

void CommentRow::changeEvent(QEvent* e) {
  Themed::changeEvent(e);
  // The margins are fixed numbers for left and right, so they must be swapped by hand when the
  // direction changes. layout() is null until the constructor has made the column.
  if (e->type() == QEvent::LayoutDirectionChange && layout()) placeIndent();
}

// The highlight is filled first so that the hairline, drawn on the row's top pixel, stays visible
// over it. The first row has no line, as nothing stands above it.
void CommentRow::paintEvent(QPaintEvent*) {
  const core::Ql q = ql();
  QPainter p(this);
  if (highlight_) p.fillRect(rect(), q.highlight);
  if (!first_) p.fillRect(QRect(0, 0, width(), 1), q.line);
}

// ---- CommentInput

CommentInput::CommentInput(QString eventId, std::function<void()> onPosted,
                           std::function<void()> onCancelReply, QWidget* parent,
                           state::Container* container)
    : ConsumerWidget(parent, container),
      eventId_(std::move(eventId)),
      onPosted_(std::move(onPosted)),
      onCancelReply_(std::move(onCancelReply)) {
  // Both the signed-out and the signed-in half are built here once; rebuild() just switches which
  // one is visible.
  setObjectName(QStringLiteral("comment-input"));
  const l10n::L& l = l10n::L::of();
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);

  // Signed out.
  state::Container* c = &this->container();
  auto* loginBox = new widgets::FieldFrame(this);
  loginBox->setFixedHeight(kLoginBoxHeight);
  auto* loginRow = new QHBoxLayout(loginBox);
  loginRow->setContentsMargins(kLoginBoxPaddingX, 0, kLoginBoxPaddingX, 0);
  // The action captures the container and not the widget, since opening the login page needs
  // nothing else.
  auto* login = new widgets::Button(l.commentLoginBtn(), widgets::ButtonKind::text, [c] {
    c->read(core::navigatorProvider)->push(QStringLiteral("/login"));
  });
  login->setObjectName(QStringLiteral("comment-login"));
  loginRow->addWidget(login, 0, Qt::AlignCenter);
  login_ = loginBox;
  col->addWidget(login_);

  // Signed in.
  writer_ = new QWidget(this);
  auto* w = new QVBoxLayout(writer_);
  w->setContentsMargins(0, 0, 0, 0);
  w->setSpacing(kWriterGap);
  replyLine_ = new QWidget(writer_);
  auto* rl = new QHBoxLayout(replyLine_);
  rl->setContentsMargins(0, 0, 0, 0);
  replyLabel_ = new widgets::StyledText(replyLine_);
  replyLabel_->setObjectName(QStringLiteral("comment-replying"));
  replyLabel_->setOptions({.maxLines = 1});
  rl->addWidget(replyLabel_, 1);
  // Cancelling does not clear replyTo_ here. The owner is told and is expected to call
  // setReplyTo() with nothing, as the panel does.
  auto* cancel = new widgets::TextLink(l.cancel(), [this] {
    if (onCancelReply_) onCancelReply_();
  });
  cancel->setObjectName(QStringLiteral("comment-reply-cancel"));
  rl->addWidget(cancel);
  replyLine_->hide();
  w->addWidget(replyLine_);

  fieldBox_ = new widgets::FieldFrame(writer_);
  auto* fb = new QVBoxLayout(fieldBox_);
  fb->setContentsMargins(kFieldPaddingX, kFieldPaddingY, kFieldPaddingX, kFieldPaddingY);
  field_ = new widgets::TextArea(kCommentMax, kCollapsedLines, kCollapsedLines, fieldBox_);
  field_->setObjectName(QStringLiteral("comment-field"));
  field_->counter()->setObjectName(QStringLiteral("comment-count"));
  field_->setPlaceholderText(l.commentHint());
  // Focus events reach the field itself, while mouse presses reach its viewport, so eventFilter()
  // has to be installed on both.
  field_->installEventFilter(this);
  // A field that already holds the focus (the window gave it on opening) gets no focus event
  // from a click: the click itself opens the box.
  field_->viewport()->installEventFilter(this);
  connect(field_, &QPlainTextEdit::textChanged, this, [this] { refreshControls(); });
  fb->addWidget(field_);
  w->addWidget(fieldBox_);

  footer_ = new QWidget(writer_);
  auto* fr = new QHBoxLayout(footer_);
  fr->setContentsMargins(0, 0, 0, 0);
  auto* note = plain(
      l.commentAgreeNote(),
      [](const core::Ql& ql) {
        return ui::TextStyle{.pixelSize = kNoteSize, .lineHeight = 1.4, .color = ql.muted};
      },
      footer_);
  note->setObjectName(QStringLiteral("comment-agree-note"));
  fr->addWidget(note, 1);
  // The returned task is dropped: nobody awaits the send here, and its outcome reaches the user
  // through toasts and onPosted_.
  send_ = new widgets::Button(l.commentSend(), widgets::ButtonKind::filled, [this] { send(); });
  send_->setObjectName(QStringLiteral("comment-send"));
  fr->addWidget(send_, 0, Qt::AlignVCenter);
  // expanded_ starts false and setExpanded(false) would return early, so the collapsed look is set
  // by hand: the footer here, the one-line range when the field is made.
  footer_->hide();
  w->addWidget(footer_);
  col->addWidget(writer_);
  refreshControls();
  // Comes last because rebuild() touches login_ and writer_, which must both exist by then.
  rebuildNow();
}

// Shows exactly one of the two halves. The writer is hidden and not destroyed, so a draft survives
// signing out and in again while this widget lives.
void CommentInput::rebuild() {
  const bool in = watch(data::authProvider, signedInOf);
  login_->setVisible(!in);
  writer_->setVisible(in);
}

// Looks at events without consuming them: the base class decides the result, so the field still
// handles its own clicks and focus.
bool CommentInput::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field_) {
    // A window handing its first focus on opening is no request to write.
    if (event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason)
      setExpanded(true);
    // The frame is a separate widget, so a focus change in the field does not repaint it by
    // itself.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) fieldBox_->update();
  } else if (watched == field_->viewport() && event->type() == QEvent::MouseButtonPress) {
    setExpanded(true);
  }
  return ConsumerWidget::eventFilter(watched, event);
}

// Sets or, with an empty value, ends reply mode. The draft in the field is left alone, so changing
// the target loses no text. When the mode ends, the old label is merely hidden and is rebuilt for
// the next target.
void CommentInput::setReplyTo(std::optional<data::EventComment> comment) {
  replyTo_ = std::move(comment);
  const l10n::L& l = l10n::L::of();
  if (replyTo_) {
    const QString text = l.commentReplyingTo(community::talkWho(l, replyTo_->who));
    replyLabel_->setBuild([text](const core::Ql& ql) {
      return QList<widgets::Span>{
          {text, ui::TextStyle{.pixelSize = kReplyingSize, .weight = 600, .color = ql.muted}}};
    });
  }
  replyLine_->setVisible(bool(replyTo_));
  field_->setPlaceholderText(replyTo_ ? l.commentReplyHint() : l.commentHint());
}

// Expands explicitly and does not rely on the focus event, which does not come if the field
// already has the focus.
void CommentInput::focus() {
  setExpanded(true);
  field_->setFocus(Qt::OtherFocusReason);
}

// A click can ask for expansion twice, through the press and through the focus event, so a
// repeated request returns at once. send() is the caller that collapses the box, after a success;
// losing the focus leaves it open.
void CommentInput::setExpanded(bool on) {
  if (expanded_ == on) return;
  expanded_ = on;
  field_->setCounterVisible(on);
  field_->setLineRange(on ? kMinLines : kCollapsedLines, on ? kMaxLines : kCollapsedLines);
  footer_->setVisible(on);
  refreshControls();
}

void CommentInput::refreshControls() {
  // Must run after a change of the text, which the textChanged connection sees to, and after a
  // change of sending_. Text of spaces alone counts as empty, matching the trim in send().
  send_->setEnabled(!sending_ && !field_->toPlainText().trimmed().isEmpty());
}

QCoro::Task<void> CommentInput::send() {
  const QString text = field_->toPlainText().trimmed();
  // Repeats the button's condition because send() is public and can be called without the button.
  if (text.isEmpty() || sending_) co_return;
  // Set before the first wait, so a second call during the submission returns at the check above.
  sending_ = true;
  refreshControls();
  // The widget can be destroyed while the submission is under way. Members may be touched after
  // the wait once this pointer has been checked.
  QPointer<CommentInput> self(this);
  const std::shared_ptr<data::CommentsRepo> repo = read(data::commentsRepoProvider);
  const QString eventId = eventId_;
  // Fixed before the wait: picking another comment to answer meanwhile does not change where this
  // text goes.
  const std::optional<QString> replyId =
      replyTo_ ? std::optional<QString>(replyTo_->id) : std::nullopt;
  const data::TalkSubmitResult result = co_await repo->submit(eventId, text, replyId);
  if (!self) co_return;
  sending_ = false;
  const l10n::L& l = l10n::L::of();
  if (result.ok) {
    // Clearing emits textChanged, which runs refreshControls(). This branch is for success alone:
    // after a refusal the text, the reply target and the open box stay for another try.
    field_->clear();
    field_->clearFocus();
    setExpanded(false);
    // A pending comment was accepted but is not published yet, so the user gets a different
    // message.
    ui::toast(this, result.pending ? l.commentQueued() : l.commentPosted());
    if (onPosted_) onPosted_();
  } else {
    ui::toast(this, community::talkSubmitError(l, result.reason));
  }
  // onPosted_ runs the owner's code, which could destroy this box, so the pointer is checked a
  // second time.
  if (self) refreshControls();
}

// ---- EventCommentsPanel

EventCommentsPanel::EventCommentsPanel(QString eventId, std::optional<QString> highlightId,
                                       QWidget* parent, state::Container* container)
    : ConsumerWidget(parent, container),
      eventId_(std::move(eventId)),
      highlightId_(std::move(highlightId)) {
  setObjectName(QStringLiteral("event-comments-panel"));
  auto* inner = new QWidget;
  column_ = new QVBoxLayout(inner);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(kPanelGap);
  // The host holds the heading's place at the top of the column, so rebuild() can replace the
  // heading without minding the order of the other widgets.
  headingHost_ = new QWidget(inner);
  headingLayout_ = new QVBoxLayout(headingHost_);
  headingLayout_->setContentsMargins(0, 0, 0, 0);
  column_->addWidget(headingHost_);
  // The callbacks read input_ when they run, by which time this assignment is done. After a post,
  // the reply target is cleared before the reload is asked for.
  input_ = new CommentInput(
      eventId_,
      [this] {
        input_->setReplyTo(std::nullopt);
        reload();
      },
      [this] { input_->setReplyTo(std::nullopt); }, inner, &this->container());
  column_->addWidget(input_);
  list_ = new QWidget(inner);
  list_->setObjectName(QStringLiteral("comment-list"));
  listLayout_ = new QVBoxLayout(list_);
  listLayout_->setContentsMargins(0, 0, 0, 0);
  listLayout_->setSpacing(0);
  column_->addWidget(list_);
  column_->addStretch(1);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(new widgets::Panel(inner));
  // Comes after the whole tree is built, because rebuild() fills headingLayout_ and listLayout_.
  rebuildNow();
}

// Walks the layout and not rows_, since a hash has no order and callers get the rows from top to
// bottom. The cast skips the spinner, the retry link and the empty note.
QList<CommentRow*> EventCommentsPanel::rows() const {
  QList<CommentRow*> out;
  for (int i = 0; i < listLayout_->count(); ++i)
    if (auto* r = dynamic_cast<CommentRow*>(listLayout_->itemAt(i)->widget())) out << r;
  return out;
}

QString EventCommentsPanel::headingText() const { return headingShown_; }

// Invalidates the provider that rebuild() watches; the list on screen is not touched here.
void EventCommentsPanel::reload() { container().invalidate(data::eventCommentsProvider(eventId_)); }

void EventCommentsPanel::rebuild() {
  // Kept in a member because shown_ goes on pointing at the value after this call returns.
  value_ = watch(data::eventCommentsProvider(eventId_));
  const l10n::L& l = l10n::L::of();
  const data::EventComments* v = value_.valueOrNull();
  const QString title = v ? l.commentsN(v->count) : l.tabComments();
  // The heading is replaced just when its text changes, for example from the plain title to the
  // counted one when the first value arrives.
  if (title != headingShown_) {
    headingShown_ = title;
    if (heading_) heading_->deleteLater();
    heading_ = new widgets::SecHead(title, std::nullopt, nullptr, false, headingHost_);
    heading_->setObjectName(QStringLiteral("comment-heading"));
    headingLayout_->addWidget(heading_);
  }
  showList(v, value_.hasError(), value_.isLoading());
}

// Forgets the rows before removing their widgets, so a like answered later finds no dying row.
// deleteLater() is used because the call may come from a handler inside one of these widgets;
// hide() takes them off the screen until then. The layout item is owned here and deleted
// separately.
void EventCommentsPanel::clearList() {
  rows_.clear();
  while (QLayoutItem* item = listLayout_->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
}

void EventCommentsPanel::showList(const data::EventComments* v, bool failed, bool loading) {
  const l10n::L& l = l10n::L::of();
  if (!v) {
    // Nothing loaded yet: a spinner, or Retry after a failure.
    const QString key = failed && !loading ? QStringLiteral("retry") : QStringLiteral("loading");
    // Another rebuild in the same state keeps the spinner or link as it is. A retry in progress
    // counts as loading, so the link gives way to the spinner.
    if (key == stateShown_) return;
    stateShown_ = key;
    // Forgetting the pointer makes the next value count as new, even if it came to lie at the same
    // address.
    shown_ = nullptr;
    clearList();
    if (key == u"retry") {
      auto* retry = new widgets::TextLink(l.retry(), [this] { reload(); });
      retry->setObjectName(QStringLiteral("comment-retry"));
      listLayout_->addWidget(retry, 0, Qt::AlignHCenter);
    } else {
      listLayout_->addWidget(widgets::centredSpinner(kListSpinnerPadding));
    }
    return;
  }
  // A reload keeps the list until the new one is there.
  if (v == shown_) return;
  // The address stands for the identity of the value: a rebuild with the same one returned above
  // and kept the rows.
  shown_ = v;
  // Moves the key off "loading" and "retry", so that falling back to either is seen as a change.
  stateShown_ = QStringLiteral("list");
  clearList();
  const std::vector<data::ThreadEntry> thread = data::threadOf(v->items);
  if (thread.empty()) {
    auto* empty = plain(
        l.commentsEmpty(),
        [](const core::Ql& ql) {
          return ui::TextStyle{.pixelSize = kPanelEmptySize, .lineHeight = 1.5, .color = ql.muted};
        },
        list_);
    empty->setObjectName(QStringLiteral("comments-empty"));
    empty->setPadding(QMarginsF(0, kPanelEmptyPaddingY, 0, kPanelEmptyPaddingY));
    listLayout_->addWidget(empty);
    return;
  }
  // The menu copies its callback and may run it after the panel is gone, so that callback gets a
  // guarded pointer. The like and reply callbacks are held by rows inside the panel and use
  // `this`.
  QPointer<EventCommentsPanel> self(this);
  bool first = true;
  for (const data::ThreadEntry& e : thread) {
    // Copied because the callbacks below keep it, while the entry points into a value that a
    // reload replaces.
    const data::EventComment c = *e.c;
    std::optional<data::LikeState> over;
    // A like made in this panel outlasts the rebuild: its stored state goes to the new row in
    // place of the fetched one.
    if (const auto it = overrides_.constFind(c.id); it != overrides_.constEnd()) over = *it;
    std::function<void()> onReply;
    if (!e.reply)
      onReply = [this, c] {
        input_->setReplyTo(c);
        input_->focus();
      };
    auto* row = new CommentRow(
        c, data::nowOf(*read(data::clockProvider)), e.reply, first,
        highlightId_ && *highlightId_ == c.id, over, [this, c] { like(c); },
        [self] {
          if (self) self->reload();
        },
        onReply, list_);
    rows_.insert(c.id, row);
    listLayout_->addWidget(row);
    first = false;
  }
}

// The row keeps passing the comment as fetched, so the stored override is the true starting point.
// Fetched {not liked, 4}: the first tap stores {liked, 5}, and the second starts from that and
// returns to {not liked, 4}.
QCoro::Task<void> EventCommentsPanel::like(data::EventComment comment) {
  const data::LikeState previous =
      overrides_.value(comment.id, data::LikeState{comment.liked, comment.likes});
  const QString id = comment.id;
  // Capturing `this` works because the panel is also the owner: toggleLike() calls this before its
  // wait, and afterwards just if the owner still exists.
  return toggleLike(this, &container(), id, previous, [this, id](data::LikeState state) {
    overrides_.insert(id, state);
    // The row is looked up by id each time, since a reload may have replaced it while the answer
    // was awaited.
    if (CommentRow* r = rows_.value(id)) r->setLikeState(state);
  });
}

// Owner and id are taken by value because a coroutine's reference parameters could dangle once it
// is suspended. The container is a plain pointer and must outlive the wait.
QCoro::Task<void> toggleLike(QPointer<QWidget> owner, state::Container* c, QString commentId,
                             data::LikeState previous, std::function<void(data::LikeState)> show) {
  if (!c->read(data::authProvider).user) {
    c->read(core::navigatorProvider)->push(QStringLiteral("/login"));
    co_return;
  }
  // Worked out locally before the request: {not liked, 4} becomes {liked, 5}, and {liked, 1}
  // becomes {not liked, 0}.
  show(data::LikeState{!previous.liked, previous.likes + (previous.liked ? -1 : 1)});
  const std::shared_ptr<data::CommentsRepo> repo = c->read(data::commentsRepoProvider);
  // Stays empty if the request throws, which is what makes value_or(previous) below roll the
  // display back.
  std::optional<data::LikeState> answered;
  std::exception_ptr failure;
  try {
    answered = co_await repo->like(commentId);
  } catch (...) {
    failure = std::current_exception();
  }
  // Checked before `show`, whose captures may be as short-lived as the owner.
  if (!owner) co_return;
  show(answered.value_or(previous));
  if (failure) ui::toast(owner, community::talkRpcError(l10n::L::of(), failure));
}

}  // namespace comments
