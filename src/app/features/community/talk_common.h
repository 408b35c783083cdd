#pragma once
// What every community and comment view shares: the messages for the backend's outcome
// codes and author labels, the gate in front of a writing control, the item menu (delete,
// report, block) and the badge of an item only its author sees.
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "app/data/community/community.h"
#include "app/l10n/l.h"
#include "app/widgets/more_button.h"
#include "platform/state/state.h"

class QVBoxLayout;

namespace community {

// The report reasons, in the order the report dialog lists them.
inline const QStringList kReportReasons{"abuse",     "privacy", "defamation", "sensitive",
                                        "copyright", "spam",    "other"};

QString talkSubmitError(const l10n::L& l, const std::optional<QString>& reason);
// From the text of a failed call ("login_required", "own_content", "not_found" markers).
QString talkRpcError(const l10n::L& l, const QString& failure);
QString talkRpcError(const l10n::L& l, std::exception_ptr failure);
QString talkReasonLabel(const l10n::L& l, const QString& code);
// "나" and "글쓴이" by name; "익명" followed by ASCII digits that fit in 64 bits as the
// numbered label; anything else as it is.
QString talkWho(const l10n::L& l, const QString& label);

// The end of a ban as the gate writes it: the local day in the catalog's language.
QString banDate(const l10n::L& l, data::Instant until);

// Agrees to `version`, reloads the community status and says how it went on `context`'s
// window (nothing when the context is gone).
QCoro::Task<void> agreeToRules(state::Container* c, QPointer<QWidget> context, int version);

// Shows `child` only to a signed-in user who has agreed to the current rules, is not banned
// and may post; otherwise why not, and the way forward.
class TalkGate : public state::ConsumerWidget {
 public:
  explicit TalkGate(QWidget* child, QWidget* parent = nullptr,
                    state::Container* container = nullptr);
  QWidget* child() const { return child_; }

 protected:
  void rebuild() override;

 private:
  void showOnly(QWidget* w);
  QWidget* box(const QString& text, bool alert, std::vector<QWidget*> buttons);

  QWidget* child_;
  QVBoxLayout* column_;
  QWidget* shown_ = nullptr;
  QString shownKey_;
};

// The menu of further actions of a post ("post"), a post comment ("comment") or an event
// comment ("ecomment"): Delete for one's own, Report and Block for others'. `onDone` runs
// after every successful action, also when the menu is gone by then.
class TalkMenu : public widgets::MoreButton {
 public:
  TalkMenu(QString type, QString id, bool mine, std::function<void()> onDone,
           QWidget* parent = nullptr, state::Container* container = nullptr);

  QCoro::Task<void> open();
  // What choosing `value` ("delete", "report", "block") does, dialogs included.
  QCoro::Task<void> choose(QString value);

 private:
  state::Container& container() const;

  QString type_, id_;
  bool mine_;
  std::function<void()> onDone_;
  state::Container* container_;
};

// "Under review" for "pending", "Hidden" for any other status but "visible"; none (no
// widget, no space) for "visible".
QWidget* makeTalkStatusBadge(const l10n::L& l, const QString& status, QWidget* parent = nullptr);

}  // namespace community
