/*
 * Builds the post screen's fixed frame once in the constructor: a list, a gated comment bar and an
 * app bar. From then on rebuild() reads the post's provider and picks one of four states (loading,
 * error, missing, post) through showState(). For a new post value, showPost() fills the list from
 * scratch. Writing goes the other way: send() submits the field's text, and after a success
 * reload() marks the screen as changed and invalidates the provider, so that the new comment
 * arrives with the next value. The flag changed_ is what the screen below receives when this one
 * closes.
 */
#include "app/features/community/talk_post_screen.h"
#include "app/data/clock.h"
#include "app/data/inputs.h"
#include "app/features/community/community_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "app/browse/browse_list.h"
#include "app/core/navigation.h"
#include "app/core/theme.h"
#include "app/features/community/talk_common.h"
#include "app/l10n/l.h"
#include "app/widgets/app_bar.h"
#include "app/widgets/button.h"
#include "app/widgets/dates.h"
#include "app/widgets/error_retry.h"
#include "app/widgets/icon.h"
#include "app/widgets/keep_all.h"
#include "app/widgets/ql_scaffold.h"
#include "app/widgets/routes.h"
#include "app/widgets/rule.h"
#include "app/widgets/spinner.h"
#include "app/widgets/styled_text.h"
#include "app/widgets/text_area.h"
#include "app/widgets/themed.h"
#include "platform/json/json.h"
#include "platform/ui/accessibility.h"
#include "platform/ui/message_area.h"

namespace community {
using namespace metrics;
namespace {

// Compared with the raw label in a comment's `who`, before talkWho() turns it into a display text.
// It must therefore stay in this form and not be translated.
const QString kPostAuthorLabel = QStringLiteral("글쓴이");

// Takes a function for the style, not a finished style, so the colours come from the theme passed
// in at each build. The text is captured by value and outlives the post it came from. The widget
// has no parent until the caller puts it into a layout.
widgets::StyledText* postText(const QString& value,
                              std::function<ui::TextStyle(const core::Ql&)> st, int maxLines = 0) {
  auto* t = new widgets::StyledText;
  t->setOptions({.maxLines = maxLines});
  t->setBuild([value, st = std::move(st)](const core::Ql& ql) {
    return QList<widgets::Span>{{value, st(ql)}};
  });
  return t;
}

// Text the reader can select and copy, never read as markup.
class SelectableText : public widgets::Themed<QLabel> {
 public:
  explicit SelectableText(const QString& text) {
    // QLabel guesses the format by default and would render a comment that looks like HTML as rich
    // text.
    setTextFormat(Qt::PlainText);
    setText(text);
    setWordWrap(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setCursor(Qt::IBeamCursor);
    QFont f = font();
    f.setPixelSize(kPostBodySize);
    setFont(f);
    placeAlignment();
    // A virtual call from a base constructor cannot reach this class's override, so the first
    // palette is set here.
    themeChanged();
  }

 protected:
  void changeEvent(QEvent* e) override {
    // The alignment is stored as an absolute side, so it has to be worked out again when the
    // direction flips.
    if (e->type() == QEvent::LayoutDirectionChange) placeAlignment();
    Themed::changeEvent(e);
  }
  void themeChanged() override {
    const core::Ql q = ql();
    QPalette p = palette();
    // Both text roles get the same colour, so it does not matter which of them the label paints
    // with.
    p.setColor(QPalette::WindowText, q.body);
    p.setColor(QPalette::Text, q.body);
    p.setColor(QPalette::Highlight, q.highlight);
    p.setColor(QPalette::HighlightedText, q.ink);
    setPalette(p);
    Themed::themeChanged();
  }

 private:
  // At the interface's start side, like every other text, whatever the text's own direction
  // (the label would follow the text's: a Korean comment stood on the left in Arabic).
  void placeAlignment() {
    // AlignAbsolute stops Qt from mirroring the side again. For a Korean comment in an Arabic
    // interface, rtl is true and AlignRight means the physical right edge.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft));
  }
};

// The event a post is about: a small clock face and the title, on one line.
class EventChip : public widgets::StyledText {
 public:
  // Only looks and reads like a link; the tap action is set by showPost(). The Maximum policy lets
  // a long title shrink to the row but never stretches a short one beyond its own width.
  explicit EventChip(const QString& title) {
    setOptions({.maxLines = 1});
    setPadding(QMarginsF(kChipPaddingStart, kChipPaddingY, kChipPaddingEnd, kChipPaddingY));
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    ui::setAccessibleRole(this, QAccessible::Link);
    setBuild([title](const core::Ql& q) {
      return QList<widgets::Span>{
          {title, ui::TextStyle{.pixelSize = kChipTextSize, .weight = 600, .color = q.ink}}};
    });
  }

 protected:
  void paintBackground(QPainter& p) override {
    const core::Ql q = ql();
    p.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on the path, so without the inset half of the stroke would fall outside
    // the widget. A chip of 120 by 28 gives a 119 by 27 outline with radius 13.5, which makes the
    // ends full half circles.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(q.line, kChipBorderWidth));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    // The clock at the start side.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The clock's centre, measured from the start edge; the 7 below is half of the 14 pixel icon.
    const QPointF c(rtl ? width() - kChipClockX : kChipClockX, height() / 2.0);
    widgets::paintIcon(p, QRectF(c.x() - 7, c.y() - 7, 14, 14), QStringLiteral("clock"), q,
                       widgets::IconRole::muted, rtl);
  }
};

}  // namespace

TalkPostScreen::TalkPostScreen(QString id, QWidget* parent, state::Container* container)
    : ConsumerWidget(parent, container), id_(std::move(id)) {
  setObjectName(QStringLiteral("talk-post-screen"));
  const l10n::L& l = l10n::L::of();

  auto* page = new QWidget;
  body_ = new QVBoxLayout(page);
  body_->setContentsMargins(0, 0, 0, 0);
  body_->setSpacing(0);

  list_ = new browse::BrowseList(kListEndSpace);
  list_->setObjectName(QStringLiteral("talk-post-list"));
  // The list gets the clock from the provider, the same source the ages of post and comments are
  // counted from.
  list_->setOnRefresh([this] { return refresh(); }, *read(data::clockProvider));
  // List and bar start hidden and appear together when showState() reaches "post".
  list_->hide();
  body_->addWidget(list_, 1);

  // The comment bar: the field and the Post button, behind the gate.
  auto* writer = new QWidget;
  auto* row = new QHBoxLayout(writer);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(kBarGap);
  auto* frame = new widgets::FieldFrame;
  auto* fr = new QVBoxLayout(frame);
  fr->setContentsMargins(kFieldPaddingX, kFieldPaddingY, kFieldPaddingX, kFieldPaddingY);
  field_ = new widgets::TextArea(kTalkCommentMax, 1, 4, frame);
  field_->setObjectName(QStringLiteral("talk-comment-field"));
  field_->setPlaceholderText(l.talkCommentHint());
  field_->setCounterVisible(false);
  fr->addWidget(field_);
  row->addWidget(frame, 1);
  // The returned task is dropped. QCoro starts a task at once and lets it finish without its
  // handle, so send() itself has to cope with the screen going away.
  send_ = new widgets::Button(l.talkSend(), widgets::ButtonKind::filled, [this] { send(); });
  send_->setObjectName(QStringLiteral("talk-comment-send"));
  // A child of the button but in no layout, so setSending() places it by hand.
  spinner_ = new widgets::Spinner(kSendSpinnerSize, send_);
  spinner_->hide();
  row->addWidget(send_, 0, Qt::AlignBottom);
  // `this->` is needed: the constructor's parameter `container` hides the method of that name, and
  // it may be null.
  gate_ = new TalkGate(writer, nullptr, &this->container());

  bar_ = new widgets::Themed<QWidget>;
  bar_->setObjectName(QStringLiteral("talk-comment-bar"));
  auto* barCol = new QVBoxLayout(bar_);
  barCol->setContentsMargins(0, 0, 0, 0);
  barCol->setSpacing(0);
  barCol->addWidget(new widgets::Rule);
  auto* barInner = new QVBoxLayout;
  barInner->setContentsMargins(kBarPaddingX, kBarPaddingTop, kBarPaddingX, kBarPaddingBottom);
  barInner->addWidget(gate_);
  barCol->addLayout(barInner);
  bar_->hide();
  body_->addWidget(bar_);

  appBar_ =
      new widgets::AppBar(l.tabComments(), widgets::backAction(read(core::navigatorProvider)));
  auto* scaffold = new widgets::QlScaffold(page, appBar_, nullptr, kPageMaxWidth, this);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scaffold);
  // Has to come last, because rebuild() uses the list, the bar, the body layout and the app bar.
  rebuildNow();
}

// Takes ownership of `page`: it is either inserted or deleted, so callers must not touch it
// afterwards. Under an unchanged key the new page is thrown away and the old one stays, so a
// second "loading" keeps the spinner already on screen. "post" comes with a null page, since the
// list and the bar stand for it.
void TalkPostScreen::showState(const QString& key, QWidget* page) {
  if (key == shownKey_) {
    delete page;
    return;
  }
  shownKey_ = key;
  if (stateWidget_) {
    stateWidget_->hide();
    // Hidden at once but deleted only from the event loop, so a handler still running inside the
    // old page, such as its retry button, can finish.
    stateWidget_->deleteLater();
    stateWidget_ = nullptr;
  }
  const bool post = key == u"post";
  list_->setVisible(post);
  bar_->setVisible(post);
  if (page) {
    stateWidget_ = page;
    body_->insertWidget(0, page, 1);
  }
}

void TalkPostScreen::rebuild() {
  // Kept in a member because `v` and shownPost_ point into the value it holds.
  value_ = watch(data::talkPostProvider(id_));
  const l10n::L& l = l10n::L::of();
  const std::optional<data::TalkPostFull>* v = value_.valueOrNull();
  // There are two levels of absence: a null `v` means no value has arrived, while an empty
  // optional behind it means the answer came and there is no such post.
  if (!v) {
    // An error that is being retried counts as loading, so the spinner replaces the retry page.
    if (value_.hasError() && !value_.isLoading()) {
      state::Container* c = &container();
      const QString id = id_;
      auto* retry = new widgets::ErrorRetry([c, id] { c->invalidate(data::talkPostProvider(id)); });
      retry->setObjectName(QStringLiteral("talk-post-error"));
      showState(QStringLiteral("error"), retry);
    } else {
      auto* box = new QWidget;
      auto* col = new QVBoxLayout(box);
      col->addStretch();
      col->addWidget(new widgets::Spinner, 0, Qt::AlignCenter);
      col->addStretch();
      showState(QStringLiteral("loading"), box);
    }
    return;
  }
  // A blocked post gives the same text as one that does not exist, so the reader cannot tell the
  // two apart.
  if (!*v || (*v)->blocked) {
    auto* missing = postText(l.talkNotFound(), [](const core::Ql& q) {
      return ui::TextStyle{.pixelSize = kNotFoundSize, .color = q.muted};
    });
    missing->setOptions({.align = Qt::AlignHCenter});
    missing->setObjectName(QStringLiteral("talk-not-found"));
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->addStretch();
    col->addWidget(missing);
    col->addStretch();
    showState(QStringLiteral("missing"), box);
    return;
  }
  showState(QStringLiteral("post"), nullptr);
  // Compares addresses, not contents. A rebuild for the same value leaves the list alone, which
  // keeps its widgets and any text selected in them.
  if (v == shownPost_) return;
  shownPost_ = v;
  showPost(**v);
}

void TalkPostScreen::showPost(const data::TalkPostFull& post) {
  const l10n::L& l = l10n::L::of();
  // Made once and kept in the app bar, while the list items are built anew on each call. It takes
  // the id and ownership from the first value shown.
  if (!menu_) {
    QPointer<TalkPostScreen> self(this);
    state::Container* c = &container();
    menu_ = new TalkMenu(
        QStringLiteral("post"), post.id, post.isMine,
        [self, c] {
          // The action may finish after the screen is gone. The flag is set before pop(), because
          // popResult() answers with changed_ and ignores the value it is given.
          if (!self) return;
          self->changed_ = true;
          c->read(core::navigatorProvider)->pop(true);
        },
        nullptr, c);
    menu_->setObjectName(QStringLiteral("talk-post-menu"));
    appBar_->addAction(menu_);
  }

  QList<QWidget*> items;
  auto* head = new QWidget;
  head->setObjectName(QStringLiteral("talk-post"));
  auto* col = new QVBoxLayout(head);
  col->setContentsMargins(kPostSide, kPostPaddingTop, kPostSide, kPostPaddingBottom);
  col->setSpacing(kPostGap);
  // Someone else's visible post gets no mark row. One's own visible post gets only the "mine"
  // mark, since the badge is null for "visible".
  if (post.isMine || post.status != u"visible") {
    auto* line = new QHBoxLayout;
    line->setSpacing(kPostMarkGap);
    if (post.isMine) {
      auto* mine = postText(
          l.talkMine(),
          [](const core::Ql& q) {
            return ui::TextStyle{.pixelSize = kPostMineSize, .weight = 800, .color = q.accent};
          },
          1);
      mine->setObjectName(QStringLiteral("talk-post-mine"));
      mine->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
      line->addWidget(mine);
    }
    if (QWidget* badge = makeTalkStatusBadge(l, post.status))
      line->addWidget(badge, 0, Qt::AlignVCenter);
    line->addStretch();
    col->addLayout(line);
  }
  auto* title = postText(widgets::keepAll(post.title),
                         [](const core::Ql& q) { return core::serifStyle(kPostTitleSize, q.ink); });
  title->setObjectName(QStringLiteral("talk-post-title"));
  ui::setAccessibleRole(title, QAccessible::Heading);
  col->addWidget(title);
  // The age is worked out when the post is built and stands still until the next showPost().
  const QString meta = l.talkWhoAuthor() + QStringLiteral(" · ") +
                       widgets::timeAgo(l, post.createdAt, data::nowOf(*read(data::clockProvider)));
  auto* metaText = postText(
      meta, [](const core::Ql& q) { return core::metaStyle(q); }, 1);
  metaText->setObjectName(QStringLiteral("talk-post-meta"));
  col->addWidget(metaText);
  if (post.eventId && post.eventTitle) {
    auto* chip = new EventChip(*post.eventTitle);
    chip->setObjectName(QStringLiteral("talk-post-event"));
    state::Container* c = &container();
    // Captures the container and a finished route by value, because `post` may be freed by a later
    // reload while the chip still exists.
    chip->setOnTap([c, route = widgets::eventRoute(*post.eventId)] {
      c->read(core::navigatorProvider)->push(route);
    });
    col->addWidget(chip, 0, Qt::AlignLeading);
  }
  auto* body = new SelectableText(post.body);
  body->setObjectName(QStringLiteral("talk-post-body"));
  col->addWidget(body);
  col->addSpacing(kBodyToCountGap);
  // Counts the comments that came with the post, so the heading agrees with the items below it.
  auto* count = postText(l.talkComments(qint64(post.comments.size())), [](const core::Ql& q) {
    return core::headStyle(kCountSize).withColor(q.ink);
  });
  count->setObjectName(QStringLiteral("talk-post-count"));
  col->addWidget(count);
  items << head;

  QPointer<TalkPostScreen> self(this);
  for (const data::TalkComment& c : post.comments) {
    auto* item = new QWidget;
    item->setObjectName(QStringLiteral("talk-comment-") + c.id);
    auto* ic = new QVBoxLayout(item);
    ic->setContentsMargins(kPostSide, 0, kPostSide - kCommentEndInset, kCommentPaddingBottom);
    ic->setSpacing(kCommentGap);
    ic->addWidget(new widgets::Rule);
    auto* line = new QHBoxLayout;
    line->setSpacing(kCommentLineGap);
    // The accent marks the reader's own comments and those of the post's author. Someone else's
    // "익명3" stays in the ink colour and is shown under its numbered label.
    const bool strong = c.isMine || c.who == kPostAuthorLabel;
    const QString who = talkWho(l, c.who);
    auto* whoText = postText(
        who,
        [strong](const core::Ql& q) {
          return ui::TextStyle{
              .pixelSize = kCommentWhoSize, .weight = 800, .color = strong ? q.accent : q.ink};
        },
        1);
    whoText->setObjectName(QStringLiteral("talk-comment-who"));
    whoText->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    line->addWidget(whoText);
    auto* when = postText(
        widgets::timeAgo(l, c.createdAt, data::nowOf(*read(data::clockProvider))),
        [](const core::Ql& q) { return core::metaStyle(q); }, 1);
    when->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    line->addWidget(when);
    if (QWidget* badge = makeTalkStatusBadge(l, c.status))
      line->addWidget(badge, 0, Qt::AlignVCenter);
    line->addStretch();
    // Unlike the post's menu, this one keeps the screen open and reloads it. The callback holds
    // the screen and not the item, as the reload replaces the items.
    line->addWidget(new TalkMenu(
        QStringLiteral("comment"), c.id, c.isMine,
        [self] {
          if (self) self->reload();
        },
        nullptr, &container()));
    ic->addLayout(line);
    auto* text = new SelectableText(c.body);
    text->setObjectName(QStringLiteral("talk-comment-body"));
    ic->addWidget(text);
    items << item;
  }
  list_->setBody(items);
}

// The flag is never reset, so one change is still reported after any number of later reloads.
void TalkPostScreen::reload() {
  changed_ = true;
  container().invalidate(data::talkPostProvider(id_));
}

// Leaves changed_ alone: fetching again is not a change the screen below must hear about.
QCoro::Task<void> TalkPostScreen::refresh() {
  return container().refreshEach(data::talkPostProvider(id_));
}

void TalkPostScreen::setSending(bool on) {
  sending_ = on;
  send_->setEnabled(!on);
  if (on) {
    // The width is pinned before the label is emptied, otherwise the button would shrink around
    // the spinner. A button 64 wide stays at least 64, and the spinner is centred in that.
    send_->setMinimumWidth(send_->width());
    send_->setLabel(QString());
    spinner_->move((send_->width() - kSendSpinnerSize) / 2,
                   (send_->height() - kSendSpinnerSize) / 2);
    spinner_->show();
  } else {
    spinner_->hide();
    // The label is looked up again, so it follows the language in use at this moment.
    send_->setLabel(l10n::L::of().talkSend());
    send_->setMinimumWidth(0);
  }
}

// Checks the text, locks the button, submits, then either reports the refusal or clears the field
// and reloads. Blank text is ignored, and sending_ turns away a second call while the first still
// waits. After a refusal the text stays in the field for another try.
QCoro::Task<void> TalkPostScreen::send() {
  const QString text = field_->text().trimmed();
  if (text.isEmpty() || sending_) co_return;
  const l10n::L& l = l10n::L::of();
  // The field caps what the reader sees; the backend counts UTF-16 units.
  if (text.size() > kTalkCommentMax) {
    ui::toast(this, l.talkErr_comment());
    co_return;
  }
  setSending(true);
  QPointer<TalkPostScreen> self(this);
  state::Container* c = &container();
  // The local shared pointer keeps the repository alive across the wait, even if the screen is
  // destroyed.
  const std::shared_ptr<data::TalkRepo> repo = c->read(data::talkRepoProvider);
  const data::Json body{
      {"type", "comment"}, {"post_id", id_.toStdString()}, {"body", text.toStdString()}};
  QCoro::Task<data::TalkSubmitResult> call = repo->submit(body);
  const data::TalkSubmitResult result = co_await std::move(call);
  // Past the wait the members may no longer exist; only locals may be used before this check.
  if (!self) co_return;
  setSending(false);
  const l10n::L& now = l10n::L::of();
  if (!result.ok) {
    const QString reason = result.reason.value_or(QString());
    // Both reasons contradict the status under which the gate showed the field, so that status is
    // marked stale.
    if (reason == QLatin1String("agree") || reason == QLatin1String("banned"))
      c->invalidate(data::talkMeProvider);
    ui::toast(this, talkSubmitError(now, result.reason));
    co_return;
  }
  field_->clear();
  field_->clearFocus();
  // A pending comment was accepted but is not public yet, so the message says queued instead of
  // posted.
  ui::toast(this, result.pending ? now.talkQueued() : now.talkPosted());
  reload();
}

// The route's "id" parameter becomes the post id; the widget is returned without a parent, for the
// caller to place.
QWidget* buildTalkPostScreen(state::Container& container, const router::RouteState& state) {
  return new TalkPostScreen(state.param(QStringLiteral("id")), nullptr, &container);
}

}  // namespace community
