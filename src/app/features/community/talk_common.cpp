/*
 * Supplies what the screens for posts and comments share: localized texts for refusals and
 * failures, author labels, a status badge, the gate in front of writing and the menu of an item.
 * TalkGate watches talkMeProvider and shows either its child or one box saying why writing is not
 * possible; agreeing to the rules or blocking someone invalidates that provider, which brings the
 * gate up to date. TalkMenu goes from open() to choose(): pop-up, sign-in check, dialog,
 * repository call, then a toast and, on success, the caller's callback. The dialog's buttons and
 * choose() meet in the modal's boolean result, where a missing result counts as no.
 */
#include "app/features/community/talk_common.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "app/core/navigation.h"
#include "app/data/auth/auth.h"
#include "app/data/community/community.h"
#include "app/features/community/community_style.h"
#include "app/widgets/button.h"
#include "app/widgets/error_retry.h"
#include "app/widgets/popup_menu.h"
#include "app/widgets/radio_group.h"
#include "app/widgets/spinner.h"
#include "app/widgets/styled_text.h"
#include "app/widgets/text_area.h"
#include "platform/intl/date_format.h"
#include "platform/intl/local_zone.h"
#include "platform/json/json.h"
#include "platform/ui/message_area.h"
#include "platform/ui/modal.h"

namespace community {
using namespace metrics;
namespace {

constexpr int kReportDetailMax = 300;

// The builder captures its inputs by value and takes the colour from the palette it is given, so a
// theme's own ink or muted tone is used.
widgets::StyledText* textOf(const QString& text, qreal size, bool muted, QWidget* parent,
                            int weight = 400) {
  auto* t = new widgets::StyledText(parent);
  t->setBuild([text, size, muted, weight](const core::Ql& ql) {
    ui::TextStyle s;
    s.pixelSize = size;
    s.lineHeight = 1.5;
    s.weight = weight;
    s.color = muted ? ql.muted : ql.ink;
    return QList<widgets::Span>{{text, s}};
  });
  return t;
}

// A dialog body: an optional title, the text or control, and the Cancel / confirm pair.
QWidget* dialogBody(const std::optional<QString>& title, QWidget* middle, const QString& confirm,
                    bool danger) {
  const l10n::L& l = l10n::L::of();
  // Made without a parent, since the modal host is given it later. The buttons capture this box as
  // the handle by which they close the modal around it.
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("talk-dialog"));
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(kDialogPaddingX, kDialogPaddingTop, kDialogPaddingX,
                          kDialogPaddingBottom);
  col->setSpacing(kDialogGap);
  if (title) {
    auto* t = textOf(*title, kDialogTitleSize, false, box, 800);
    t->setObjectName(QStringLiteral("talk-dialog-title"));
    col->addWidget(t);
  }
  // Adding it to the layout makes the box its parent, which is why callers may pass a widget
  // without one.
  col->addWidget(middle);
  // Dismisses without giving an answer, unlike the confirm button, which closes with true.
  auto* cancel =
      new widgets::Button(l.cancel(), widgets::ButtonKind::text, [box] { ui::dismissModal(box); });
  cancel->setObjectName(QStringLiteral("talk-dialog-cancel"));
  widgets::ButtonStyle dangerStyle;
  dangerStyle.textLabel.color = QColor::fromRgba(core::kErrorColor);
  // The two forms differ in look alone: a destructive action gets a text button in the error
  // colour, others a filled one. Both close the modal with true.
  auto* ok = danger ? new widgets::Button(
                          confirm, widgets::ButtonKind::text, [box] { ui::closeModal(box, true); },
                          {}, 1, nullptr, dangerStyle)
                    : new widgets::Button(confirm, widgets::ButtonKind::filled,
                                          [box] { ui::closeModal(box, true); });
  ok->setObjectName(QStringLiteral("talk-dialog-confirm"));
  auto* actions = new QHBoxLayout;
  actions->addStretch();
  actions->addWidget(cancel);
  actions->addWidget(ok);
  col->addLayout(actions);
  return box;
}

// Opens `content` as a dialog over `context`'s window; the caller awaits the state.
std::shared_ptr<ui::ModalHost::State> openDialog(QWidget* context, QWidget* content) {
  // The returned state is shared, so the caller can still read the result when the dialog's
  // widgets are gone.
  auto* host = new ui::ModalHost(context->window(), content, {.kind = ui::ModalKind::dialog});
  return host->state();
}

// Used after waits, when the widget that started the action may be gone; the message is then
// dropped.
void say(const QPointer<QWidget>& context, const QString& text) {
  if (context) ui::toast(context, text);
}

void pushIn(state::Container& c, const QString& location) {
  c.read(core::navigatorProvider)->push(location);
}

class StatusBadge : public widgets::StyledText {
 public:
  StatusBadge(const QString& text, QWidget* parent) : StyledText(parent) {
    setObjectName(QStringLiteral("talk-status-badge"));
    setPadding(QMarginsF(kBadgePaddingX, kBadgePaddingY, kBadgePaddingX, kBadgePaddingY));
    setOptions({.maxLines = 1});
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setBuild([text](const core::Ql& ql) {
      ui::TextStyle s;
      s.pixelSize = kBadgeTextSize;
      s.weight = 800;
      s.color = ql.muted;
      return QList<widgets::Span>{{text, s}};
    });
  }

 protected:
  // A radius of half the height gives round ends: a badge 20 pixels high is drawn 19 high after
  // the inset, with a radius of 9.5.
  void paintBackground(QPainter& p) override {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ql().sunken);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
  }
};

// The framed background of a gate message. The alert form, which the gate uses for bans, is tinted
// with the error colour; the plain form takes its colours from the palette.
class GateBox : public widgets::Themed<QWidget> {
 public:
  GateBox(bool alert, QWidget* parent) : Themed(parent), alert_(alert) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    const core::Ql q = ql();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor error = QColor::fromRgba(core::kErrorColor);
    QColor fill = alert_ ? error : q.sunken;
    // The same error colour serves both parts, thinned to 8% for the fill so the text stays
    // readable and to 45% for the edge.
    if (alert_) fill.setAlphaF(0.08);
    QColor edge = alert_ ? error : q.edge();
    if (alert_) edge.setAlphaF(0.45);
    p.setPen(QPen(edge, kGateBorderWidth));
    p.setBrush(fill);
    // The pen is centred on the path, so the half-pixel inset keeps a border one pixel wide inside
    // the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kGateCornerRadius,
                      kGateCornerRadius);
  }

 private:
  bool alert_;
};

}  // namespace

// ---- messages

QString talkSubmitError(const l10n::L& l, const std::optional<QString>& reason) {
  // No reason at all and a code that matches none below end in the same general message.
  if (!reason) return l.errGeneric();
  const QString& r = *reason;
  if (r == u"privacy") return l.talkErr_privacy();
  if (r == u"abuse") return l.talkErr_abuse();
  if (r == u"spam") return l.talkErr_spam();
  if (r == u"defamation") return l.talkErr_defamation();
  if (r == u"copyright") return l.talkErr_copyright();
  if (r == u"sensitive") return l.talkErr_sensitive();
  if (r == u"other") return l.talkErr_other();
  if (r == u"rate") return l.talkErr_rate();
  if (r == u"length") return l.talkErr_comment();
  if (r == u"closed") return l.talkClosed();
  if (r == u"agree") return l.talkAgreeAsk();
  if (r == u"banned") return l.talkBanned();
  if (r == u"not_found") return l.talkNotFound();
  if (r == u"login") return l.errSessionExpired();
  if (r == u"network") return l.errNetwork();
  return l.errGeneric();
}

// The codes are searched for inside a longer failure text, so the order of the tests decides if
// two occur. Text with no known code is reported as a network error, unlike the general message of
// talkSubmitError().
QString talkRpcError(const l10n::L& l, const QString& failure) {
  if (failure.contains(u"login_required")) return l.errSessionExpired();
  if (failure.contains(u"own_content")) return l.talkErr_own();
  if (failure.contains(u"not_found")) return l.talkNotFound();
  return l.errNetwork();
}

QString talkRpcError(const l10n::L& l, std::exception_ptr failure) {
  return talkRpcError(l, data::talkFailureText(failure));
}

QString talkReasonLabel(const l10n::L& l, const QString& code) {
  if (code == u"abuse") return l.talkReason_abuse();
  if (code == u"privacy") return l.talkReason_privacy();
  if (code == u"defamation") return l.talkReason_defamation();
  if (code == u"sensitive") return l.talkReason_sensitive();
  if (code == u"copyright") return l.talkReason_copyright();
  if (code == u"spam") return l.talkReason_spam();
  // An unknown code gets the label of "other", so a reason always has a text.
  return l.talkReason_other();
}

// Turns the Korean labels of the data into localized ones. "익명3" loses its two-character word,
// leaving "3", and becomes the numbered anonymous label for 3. A label that does not fit the
// pattern is returned unchanged.
QString talkWho(const l10n::L& l, const QString& label) {
  if (label == u"나") return l.talkWhoMe();
  if (label == u"글쓴이") return l.talkWhoAuthor();
  QString rest = label;
  const qsizetype at = rest.indexOf(u"익명");
  if (at >= 0) rest.remove(at, 2);
  // The bare word without a number has nothing to put into the numbered form, so it is shown as it
  // came.
  if (rest.isEmpty()) return label;
  // Admits ASCII digits alone. toLongLong() would also take a sign or surrounding spaces, so
  // "익명-3" has to be turned away here.
  for (const QChar c : rest)
    if (c < u'0' || c > u'9') return label;
  bool ok = false;
  const qlonglong n = rest.toLongLong(&ok);  // fails past 64 bits
  return ok ? l.talkWhoAnon(n) : label;
}

// Formats the day in the device's own time zone, so the date can differ from the one in UTC.
QString banDate(const l10n::L& l, data::Instant until) {
  return intl::formatTime(until, "yMMMd", l.localeName().toStdString(),
                          intl::localZone().id().toStdString());
}

// The version is the one the user was shown, so the agreement is recorded for that text. The
// container is used after the wait and must live that long, while the context may go.
QCoro::Task<void> agreeToRules(state::Container* c, QPointer<QWidget> context, int version) {
  const std::shared_ptr<data::TalkRepo> repo = c->read(data::talkRepoProvider);
  std::exception_ptr failure;
  try {
    co_await repo->agree(version);
  } catch (...) {
    failure = std::current_exception();
  }
  const l10n::L& l = l10n::L::of();
  if (failure) {
    say(context, talkRpcError(l, failure));
    co_return;
  }
  // Done even if the context is gone: the agreement has been stored, and a gate watching this
  // provider must learn of it.
  c->invalidate(data::talkMeProvider);
  say(context, l.talkAgreed());
}

// ---- gate

TalkGate::TalkGate(QWidget* child, QWidget* parent, state::Container* container)
    : ConsumerWidget(parent, container), child_(child), column_(new QVBoxLayout(this)) {
  // The child is adopted and kept hidden until the user's standing is known. It stays in the
  // layout for good, so what was typed in it is not lost while a box is shown in its place.
  setObjectName(QStringLiteral("talk-gate"));
  column_->setContentsMargins(0, 0, 0, 0);
  child_->setParent(this);
  child_->hide();
  column_->addWidget(child_);
  rebuildNow();
}

// Replaces the visible widget. Boxes are made afresh and the old one is deleted, later, as the
// call may stem from one of its buttons; the child is merely hidden, since it is needed again.
void TalkGate::showOnly(QWidget* w) {
  if (shown_ && shown_ != child_ && shown_ != w) shown_->deleteLater();
  shown_ = w;
  if (w != child_) column_->addWidget(w);
  child_->setVisible(w == child_);
}

QWidget* TalkGate::box(const QString& text, bool alert, std::vector<QWidget*> buttons) {
  auto* b = new GateBox(alert, this);
  auto* col = new QVBoxLayout(b);
  col->setContentsMargins(kGatePaddingX, kGatePaddingY, kGatePaddingX, kGatePaddingY);
  col->setSpacing(kGateGap);
  auto* t = textOf(text, kGateTextSize, false, b);
  t->setObjectName(QStringLiteral("talk-gate-text"));
  col->addWidget(t);
  if (!buttons.empty()) {
    auto* row = new QHBoxLayout;
    row->setSpacing(kGateButtonGap);
    // The layout gives the buttons their parent, so callers create them without one.
    for (QWidget* w : buttons) row->addWidget(w);
    row->addStretch();
    col->addLayout(row);
  }
  return b;
}

// Picks one state and describes it by a key and a maker. Closed comes before everything else, even
// for signed-out users; then a ban, the agreed child, the request to agree, and sign-in.
void TalkGate::rebuild() {
  const auto me = watch(data::talkMeProvider);
  const l10n::L& l = l10n::L::of();
  state::Container* c = &container();
  // The key names what is to be shown, including the parts its text depends on, so comparing keys
  // tells whether the present widget still fits.
  QString key;
  std::function<QWidget*()> make;
  // A value already known stays in use while a refresh runs, which avoids a flash of the spinner.
  // A failure that has settled wins over that older value and leads to the error branch.
  if (const data::TalkMe* m = me.valueOrNull(); m && !(me.hasError() && !me.isLoading())) {
    if (!m->open) {
      key = QStringLiteral("closed");
      make = [this, &l] { return box(l.talkClosed(), false, {}); };
    } else if (m->signedIn && m->banned()) {
      // bannedUntil is read when the ban has an end, so banned() must imply that it is set in that
      // case. The finished text is also part of the key, so a changed end date replaces the box.
      const QString text =
          m->bannedForever ? l.talkBanned() : l.talkBannedUntil(banDate(l, *m->bannedUntil));
      key = QStringLiteral("banned:") + text;
      make = [this, text] { return box(text, true, {}); };
    } else if (m->signedIn && m->agreed) {
      // No maker is set for this state, which the last line takes to mean the child.
      key = QStringLiteral("child");
    } else if (m->signedIn) {
      // With the version in the key, newer rules replace the box, and its button then agrees to
      // the version now in force.
      key = QStringLiteral("agree:%1").arg(m->rulesVersion);
      const int version = m->rulesVersion;
      // Capturing `l` by reference is enough because the maker runs before rebuild() returns. The
      // button's action runs much later and takes copies.
      make = [this, &l, c, version] {
        auto* agree = new widgets::Button(l.talkAgreeBtn(), widgets::ButtonKind::filled, {});
        agree->setObjectName(QStringLiteral("talk-gate-agree"));
        QPointer<QWidget> self(this);
        agree->setOnTap([c, self, version] { agreeToRules(c, self, version); });
        auto* rules = new widgets::Button(l.talkRules(), widgets::ButtonKind::outlined,
                                          [c] { pushIn(*c, QStringLiteral("/talk/rules")); });
        rules->setObjectName(QStringLiteral("talk-gate-rules"));
        return box(l.talkAgreeAsk(), false, {agree, rules});
      };
    } else {
      key = QStringLiteral("login");
      make = [this, &l, c] {
        auto* login = new widgets::Button(l.goLogin(), widgets::ButtonKind::filled,
                                          [c] { pushIn(*c, QStringLiteral("/login")); });
        login->setObjectName(QStringLiteral("talk-gate-login"));
        return box(l.talkLoginToComment(), false, {login});
      };
    }
  } else if (me.hasError() && !me.isLoading()) {
    key = QStringLiteral("error");
    make = [this, c] {
      return new widgets::ErrorRetry([c] { c->invalidate(data::talkMeProvider); }, this);
    };
  } else {
    // Reached with no value and no settled failure: at the first load, or while a retry after an
    // error is running.
    key = QStringLiteral("loading");
    make = [] { return widgets::centredSpinner(kGateSpinnerPadding); };
  }
  // Keeps the widget on screen when a refresh changes nothing, so a button or a draft in use is
  // not disturbed.
  if (key == shownKey_ && shown_) return;
  shownKey_ = key;
  showOnly(make ? make() : child_);
}

// ---- menu

TalkMenu::TalkMenu(QString type, QString id, bool mine, std::function<void()> onDone,
                   QWidget* parent, state::Container* container)
    : MoreButton(kMenuDotsSize, l10n::L::of().talkReport(), parent),
      type_(std::move(type)),
      id_(std::move(id)),
      mine_(mine),
      onDone_(std::move(onDone)),
      container_(container) {
  // Uses the member, since the parameter has been moved from by now.
  setObjectName(QStringLiteral("talk-menu-") + id_);
  setOnTap([this] { open(); });
}

// Without a container of its own, the menu looks one up from its place in the widget tree at the
// time of use and not in the constructor.
state::Container& TalkMenu::container() const {
  return container_ ? *container_ : state::containerOf(this);
}

// The entry's id is what choose() acts on. Own items offer deletion; those of others offer
// reporting and blocking.
QCoro::Task<void> TalkMenu::open() {
  const l10n::L& l = l10n::L::of();
  std::vector<widgets::MenuItem> items;
  if (mine_) {
    items.push_back({QStringLiteral("delete"), l.talkDelete()});
  } else {
    items.push_back({QStringLiteral("report"), l.talkReport()});
    items.push_back({QStringLiteral("block"), l.talkBlock()});
  }
  QPointer<TalkMenu> self(this);
  QWidget* anchor = this;
  auto shown = widgets::showPopupMenu(anchor, items);
  const std::optional<QString> chosen = co_await std::move(shown);
  // Stops if the menu was closed without a choice, or if this widget went away while it was open.
  if (!self || !chosen) co_return;
  co_await choose(*chosen);
}

QCoro::Task<void> TalkMenu::choose(QString value) {
  // Everything used after a wait is copied here: the menu may be gone by then.
  state::Container* c = &container();
  const QString type = type_, id = id_;
  const std::function<void()> onDone = onDone_;
  const QPointer<QWidget> self(this);
  const l10n::L& l = l10n::L::of();
  // Asked before a dialog opens, so a signed-out user goes to sign-in and does not fill in a
  // report first.
  if (!c->read(data::authProvider).user) {
    pushIn(*c, QStringLiteral("/login"));
    co_return;
  }
  const std::shared_ptr<data::TalkRepo> repo = c->read(data::talkRepoProvider);

  // Written by the dialog's controls and read after it has closed, when those widgets may be gone,
  // hence the shared ownership. "abuse" is also the group's initial choice, so confirming without
  // touching it sends that code.
  auto reason = std::make_shared<QString>(QStringLiteral("abuse"));
  auto detail = std::make_shared<QString>();
  QWidget* content = nullptr;
  if (value == u"delete") {
    content =
        dialogBody(std::nullopt, textOf(l.talkDeleteConfirm(), kDialogTextSize, false, nullptr),
                   l.talkDelete(), true);
  } else if (value == u"block") {
    content =
        dialogBody(std::nullopt, textOf(l.talkBlockConfirm(), kDialogTextSize, false, nullptr),
                   l.talkBlock(), false);
  } else if (value == u"report") {
    auto* middle = new QWidget;
    auto* col = new QVBoxLayout(middle);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(kReportGap);
    std::vector<widgets::RadioOption> options;
    for (const QString& code : kReportReasons) options.push_back({code, talkReasonLabel(l, code)});
    auto* reasons = new widgets::RadioGroup(options, *reason, middle);
    reasons->setObjectName(QStringLiteral("talk-report-reasons"));
    // Both the mark switched off and the one switched on emit toggled. Taking the code from the
    // latter alone makes the order of the two signals unimportant.
    for (const QString& code : kReportReasons)
      QObject::connect(reasons->mark(code), &QAbstractButton::toggled, reasons,
                       [reason, code](bool on) {
                         if (on) *reason = code;
                       });
    col->addWidget(reasons);
    auto* frame = new widgets::FieldFrame(middle);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(kFieldPaddingX, kFieldPaddingY, kFieldPaddingX, kFieldPaddingY);
    auto* field = new widgets::TextArea(kReportDetailMax, 1, 3, frame);
    frameLayout->addWidget(field);
    field->setObjectName(QStringLiteral("talk-report-detail"));
    field->setPlaceholderText(l.talkReportDetail());
    field->setCounterVisible(true);
    // Read however the dialog ends.
    QObject::connect(field, &QPlainTextEdit::textChanged, field,
                     [field, detail] { *detail = field->toPlainText(); });
    col->addWidget(frame);
    content = dialogBody(l.talkReportTitle(), middle, l.talkReport(), false);
  } else {
    // An unknown value ends here, before a dialog is opened or the repository is called.
    co_return;
  }
  // The widget is last needed here; after the wait below, just the copies made above are used.
  const std::shared_ptr<ui::ModalHost::State> dialog = openDialog(this, content);
  ui::ModalAwaiter closed{dialog};
  co_await closed;
  // Going on takes an explicit true from the confirm button; closing the dialog in another way
  // leaves the item as it is.
  if (!ui::resultAs<bool>(dialog->result).value_or(false)) co_return;

  std::exception_ptr failure;
  QString done;
  try {
    if (value == u"delete") {
      co_await repo->remove(type, id);
      done = l.talkDeleted();
    } else if (value == u"block") {
      co_await repo->block(type, id);
      // Blocking can change the user's own standing data, so whatever watches it is refreshed.
      c->invalidate(data::talkMeProvider);
      done = l.talkBlocked();
    } else {
      // The answer tells whether the report led to the item being hidden, which selects the
      // message.
      const bool hidden = co_await repo->report(type, id, *reason, *detail);
      done = hidden ? l.talkReportedHidden() : l.talkReported();
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    // A failure ends without onDone, so the caller does not reload for a change that was not made.
    say(self, talkRpcError(l, failure));
    co_return;
  }
  say(self, done);
  // Runs even when the menu is gone, because the list may have been rebuilt during the wait. The
  // callback must therefore guard what it touches itself.
  if (onDone) onDone();
}

// ---- badge

QWidget* makeTalkStatusBadge(const l10n::L& l, const QString& status, QWidget* parent) {
  if (status == u"visible") return nullptr;
  return new StatusBadge(status == u"pending" ? l.talkPending() : l.talkHidden(), parent);
}

}  // namespace community
