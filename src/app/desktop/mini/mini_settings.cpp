/*
 * Builds the settings panel of the mini window and keeps its controls in step with the stored
 * preferences. rebuild() calls build() only when there are no controls yet or the language or the
 * number of sections changed, then calls fill(), which gives the controls their values and most of
 * their actions. Those actions write to the preferences notifier, whose change leads back to
 * rebuild() through its watch. Many of them capture the values shown at the time, so they hold
 * only until the next fill() replaces them.
 */
#include "app/desktop/mini/mini_settings.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "app/core/hotkey_text.h"
#include "app/core/settings.h"
#include "app/core/theme.h"
#include "app/desktop/desktop.h"
#include "app/desktop/mini/mini_prefs_store.h"
#include "app/desktop/mini/mini_row.h"
#include "app/desktop/mini/mini_style.h"
#include "app/l10n/l.h"
#include "app/widgets/check_box.h"
#include "app/widgets/ink_button.h"
#include "app/widgets/page_scroll.h"
#include "app/widgets/seg_choice.h"
#include "app/widgets/stepper.h"
#include "app/widgets/styled_text.h"
#include "app/widgets/text_link.h"
#include "platform/ui/accessibility.h"

namespace desktop {

using namespace mini::metrics;

namespace {

// Names as the preferences store them. build() pairs them with labels by index, so a new order
// here needs the same order there.
const QString kPresets[] = {QStringLiteral("quiet"), QStringLiteral("normal"),
                            QStringLiteral("active")};
// build() labels these by index too, and fill() matches a stored scale to them with a small
// tolerance.
constexpr double kFontScales[] = {0.85, 1.0, 1.2, 1.4};
// Periods from 60 up are labelled in minutes by whole division, so 300 reads as 5; a value such as
// 90 would read as 1.
constexpr int kRefreshSecs[] = {30, 60, 120, 300, 600};
const QString kHighlights[] = {QStringLiteral("none"), QStringLiteral("soft"),
                               QStringLiteral("normal")};
// Must stay in ascending order: fill() shows the first one that is not below the stored fade, and
// the stepper moves to its neighbours.
constexpr int kFadeMs[] = {0, 300, 600, 1200, 2500};
// A section's stepper has no plus action once it reaches this many lines.
constexpr int kMaxLines = 12;

using ColorOf = QColor (*)(const core::Ql&);
QColor inkOf(const core::Ql& q) { return q.ink; }
QColor mutedOf(const core::Ql& q) { return q.muted; }

void setText(widgets::StyledText* t, const QString& text, qreal size, int weight, qreal lineHeight,
             ColorOf color) {
  // The colour comes in as a function and is asked of the palette handed to the builder, so the
  // text holds no fixed colour from the theme it was made under.
  t->setBuild([=](const core::Ql& q) {
    return QList<widgets::Span>{{text, mini::miniStyle(size, weight, lineHeight, color(q))}};
  });
}

// One run of text in the panel's fixed type (the mini window ignores the system text size).
widgets::StyledText* panelText(const QString& text, qreal size, int weight, qreal lineHeight,
                               ColorOf color, widgets::TextOptions options = {.maxLines = 1}) {
  // Made without a parent; the layout that the caller adds it to gives it one.
  auto* t = new widgets::StyledText;
  t->setOptions(options);
  setText(t, text, size, weight, lineHeight, color);
  return t;
}

// A group: a header, its controls, and a rule below.
class Group : public widgets::Themed<QWidget> {
 public:
  explicit Group(const QString& title) {
    auto* col = new QVBoxLayout(this);
    // The bottom margin includes the rule's width, so no child covers the strip that paintEvent()
    // fills.
    col->setContentsMargins(0, kGroupPaddingTop, 0, kGroupPaddingBottom + kGroupRuleWidth);
    col->setSpacing(0);
    auto* head = panelText(title, kGroupTitleSize, 700, 1.3, mutedOf);
    head->setObjectName(QStringLiteral("group-title"));
    head->setRole(ui::TapTarget::Role::heading);
    col->addWidget(head);
    col->addSpacing(kGroupTitleGap);
    body_ = col;
  }
  void add(QWidget* child) { body_->addWidget(child); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(QRectF(0, height() - kGroupRuleWidth, width(), kGroupRuleWidth), ql().line);
  }

 private:
  QVBoxLayout* body_;
};

// A line: the label taking the room left, a gap, the control. Tappable only when given a tap.
class Line : public widgets::Themed<ui::TapTarget> {
 public:
  Line(const QString& label, QWidget* control) : Themed(nullptr, Role::button) {
    setOverlayRadius(kLineCornerRadius);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, kLinePaddingY, 0, kLinePaddingY);
    row->setSpacing(kLineControlGap);
    label_ = panelText(label, kLineLabelSize, 600, 1.3, inkOf);
    label_->setObjectName(QStringLiteral("label"));
    // Ignored keeps the label's own width out of the layout, so a long title takes just the room
    // left beside the control and cannot widen the panel.
    label_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(label_, 1, Qt::AlignVCenter);
    if (control) row->addWidget(control, 0, Qt::AlignVCenter);
    control_ = control;
    setAccessibleName(label);
  }
  // Changes the visible text and the accessible name together. Section lines are made with an
  // empty label and get their title here.
  void setLabel(const QString& label) {
    setText(label_, label, kLineLabelSize, 600, 1.3, inkOf);
    setAccessibleName(label);
  }
  widgets::StyledText* label() const { return label_; }
  QWidget* control() const { return control_; }

 private:
  widgets::StyledText* label_;
  QWidget* control_ = nullptr;
};

// A check line: a line whose whole width toggles, with the small check box as its mark; it
// reports its state to accessibility.
class Check : public Line {
 public:
  // control() is the box handed to the base class, which is constructed before mark_, so the cast
  // gets back its real type.
  explicit Check(const QString& label)
      : Line(label, new widgets::CheckBox(nullptr, widgets::CheckBox::Scale::small)),
        mark_(static_cast<widgets::CheckBox*>(control())) {
    mark_->setObjectName(QStringLiteral("mark"));
    // The line takes the taps and the focus; the box only shows the value.
    mark_->setAttribute(Qt::WA_TransparentForMouseEvents);
    mark_->setFocusPolicy(Qt::NoFocus);
    ui::setAccessibleRole(this, QAccessible::CheckBox);
    ui::setAccessibleChecked(this, false);
  }
  // `change` receives the opposite of `value`.
  void set(bool value, std::function<void(bool)> change) {
    value_ = value;
    mark_->setChecked(value);
    ui::setAccessibleChecked(this, value);
    // The action keeps the value of this call and does not flip it: the mark changes only when
    // set() is called again, normally by the fill() that follows the stored change.
    setOnTap([value, change = std::move(change)] { change(!value); });
  }
  bool value() const { return value_; }

 private:
  widgets::CheckBox* mark_;
  bool value_ = false;
};

// A shortcut's label.
widgets::StyledText* keyText(const QString& text) {
  auto* t = panelText(text, kKeySize, 700, 1.3, mutedOf);
  t->setObjectName(QStringLiteral("key"));
  return t;
}

// A muted remark under a group's controls, wrapping freely.
widgets::StyledText* note(const QString& text) {
  auto* t = panelText(text, kNoteSize, 400, 1.4, mutedOf, {});
  t->setObjectName(QStringLiteral("note"));
  t->setPadding(QMarginsF(0, kNotePaddingTop, 0, 0));
  return t;
}

// Opacity on the 0.05 grid, kept within [lowest / 20, 1.0].
double opacityStep(double value, int sign, int lowest) {
  // Rounding to whole twentieths brings an off-grid value back to the grid: 0.62 one step down is
  // 11.4, so 11 and 0.55; one step up is 13.4, so 13 and 0.65.
  const double steps = std::round((value + sign * 0.05) * 20);
  // The limits apply to whole steps: with `lowest` 6, going down from 0.3 gives 5, which is raised
  // to 6 and stays 0.3.
  return std::clamp(steps, double(lowest), 20.0) / 20;
}

// Rounds because a product such as 0.29 * 100 lands just below 29 in binary, and cutting it off
// would show 28.
QString percent(double value) { return QString::number(std::lround(value * 100)) + u'%'; }

QString sectionTitle(const l10n::L& l, const QString& key) {
  if (key == QLatin1String("tracking")) return l.miniTracking();
  if (key == QLatin1String("rank")) return l.rankingTitle();
  // Any key other than the two above gets the fresh title.
  return l.miniFresh();
}

// A group holding one segmented choice, and a note under it when given.
template <class T>
widgets::SegChoice<T>* choiceGroup(QVBoxLayout* col, const QString& title, const char* name,
                                   typename widgets::SegChoice<T>::Options options,
                                   std::function<void(const T&)> chosen,
                                   QWidget* remark = nullptr) {
  auto* group = new Group(title);
  // Starts with nothing selected; fill() sets the selection later, so build() needs no stored
  // values for it.
  auto* choice = new widgets::SegChoice<T>(std::move(options), std::nullopt, std::move(chosen),
                                           kSegmentHeight, kSegmentTextSize);
  choice->setObjectName(QLatin1String(name));
  group->add(choice);
  if (remark) group->add(remark);
  col->addWidget(group);
  return choice;
}

QCoro::Task<void> resetAll(MiniPrefsNotifier* prefs, QPointer<Desktop> desktop) {
  // The bounds move only once the device record has lost its place, or the move would be
  // written back over the reset.
  auto cleared = prefs->reset();
  co_await std::move(cleared);
  // The desktop can be destroyed while the reset is awaited. The QPointer is null then, and there
  // are no bounds left to move. `prefs` is a plain pointer and is not used after that wait.
  if (!desktop) co_return;
  auto moved = desktop->resetMiniBounds();
  co_await std::move(moved);
}

}  // namespace

QString miniFadeText(const l10n::L& l, int ms) {
  if (ms % 1000 == 0) return l.miniSecN(ms / 1000);
  // miniSecN() gets whole seconds, so a fraction is put in by hand: the text is made for 7 seconds
  // and its 7 replaced, which keeps the language's own unit and word order. 1200 ms gives that
  // text with 1.2 in place of the 7.
  QString text = l.miniSecN(7);
  const qsizetype at = text.indexOf(u'7');
  if (at < 0) return text;
  return text.replace(at, 1, QString::number(ms / 1000.0, 'f', 1));
}

// Expects "HH:mm" with two digits on each side, as the parts are cut out by position, and gives
// the same form back.
QString shiftQuietTime(const QString& time, int minutes) {
  const int hours = time.left(2).toInt();
  const int mins = time.mid(3, 2).toInt();
  const int day = 24 * 60;
  // The remainder of a negative number is negative in C++, so a day is added before the second
  // remainder: 00:00 less 30 is -30, then 1410, which is "23:30". 23:45 plus 30 is 1455, then 15,
  // which is "00:15".
  const int total = (((hours * 60 + mins + minutes) % day) + day) % day;
  return QStringLiteral("%1:%2")
      .arg(total / 60, 2, 10, QLatin1Char('0'))
      .arg(total % 60, 2, 10, QLatin1Char('0'));
}

// The controls that fill() writes to, as bare pointers. The widgets belong to the scrolled content
// and go with it, so build() replaces both together.
struct MiniSettings::Parts {
  struct Section {
    Line* line;
    widgets::Stepper* lines;
    widgets::StepBox* up;
    widgets::StepBox* down;
  };
  widgets::SegChoice<QString>* preset;
  widgets::SegChoice<double>* font;
  // In the order of the preferences' sections; fill() uses one index for both lists.
  std::vector<Section> sections;
  widgets::SegChoice<int>* refresh;
  widgets::SegChoice<QString>* highlight;
  widgets::Stepper* opacity;
  widgets::Stepper* idleOpacity;
  widgets::Stepper* fade;
  Check* pin;
  Check* hideFull;
  Check* snap;
  Check* sound;
  Check* osNotify;
  Check* quiet;
  Line* quietStart;
  widgets::Stepper* quietStartValue;
  Line* quietEnd;
  widgets::Stepper* quietEndValue;
  widgets::StyledText* miniKey;
  widgets::StyledText* pinKey;
};

MiniSettings::MiniSettings(std::function<void()> close, QWidget* parent,
                           state::Container* container)
    : ConsumerWidget(parent, container), close_(std::move(close)) {
  setObjectName(QStringLiteral("mini-settings"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(kPanelMarginX, kPanelMarginY, kPanelMarginX, kPanelMarginY);
  // The plain widget is a placeholder until build() puts the real content in.
  scroll_ = widgets::pageScroll(new QWidget, QStringLiteral("mini-settings-scroll"));
  outer->addWidget(scroll_);
  // The panel paints its own background in theme colours, so a new theme needs a repaint. With
  // `this` as context, the connection ends with the panel.
  QObject::connect(core::themeNotifier(), &core::ThemeNotifier::themeChanged, this,
                   [this] { QWidget::update(); });
  // Comes last because build() reads the bar of scroll_ and puts its content there.
  rebuildNow();
}

MiniSettings::~MiniSettings() = default;

MiniPrefsNotifier& MiniSettings::miniPrefs() { return container().notifier(miniPrefsProvider); }

void MiniSettings::rebuild() {
  // A new language replaces the texts; any other change only refills the controls.
  watch(core::settingsProvider, [](const core::AppSettings& s) { return s.locale; });
  // Watching rather than reading is what brings each later change of the preferences back to
  // fill().
  const MiniPrefs prefs = watch(miniPrefsProvider);
  const l10n::L* l = &l10n::L::of();
  // Languages are told apart by the address of their text object. The number of sections must
  // match because fill() indexes the section controls by the preferences' order; a mere change of
  // order keeps the widgets and relabels them.
  if (!parts_ || l != builtFor_ || parts_->sections.size() != size_t(prefs.sections().size()))
    build(prefs);
  fill(prefs);
}

void MiniSettings::paintEvent(QPaintEvent*) {
  const core::Ql q = core::Ql::of(this);
  QPainter p(this);
  p.fillRect(rect(), q.bg);
  // Inset by the same margins as the outer layout, so the surface lies right behind the scroll
  // area.
  p.fillRect(QRectF(rect()).adjusted(kPanelMarginX, kPanelMarginY, -kPanelMarginX, -kPanelMarginY),
             q.surface);
}

void MiniSettings::build(const MiniPrefs& prefs) {
  const l10n::L& l = l10n::L::of();
  builtFor_ = &l;
  auto parts = std::make_unique<Parts>();
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("mini-settings-content"));
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(kPanelPaddingX, kPanelPaddingTop, kPanelPaddingX, kPanelPaddingBottom);
  col->setSpacing(0);

  // 1. Presets; 2. text size.
  parts->preset = choiceGroup<QString>(
      col, l.miniPreset(), "mini-preset",
      {{kPresets[0], l.miniQuiet()}, {kPresets[1], l.miniNormal()}, {kPresets[2], l.miniActive()}},
      [this](const QString& name) { miniPrefs().applyPreset(name); });
  parts->font = choiceGroup<double>(col, l.miniFont(), "mini-font",
                                    {{kFontScales[0], l.miniFontS()},
                                     {kFontScales[1], l.miniNormal()},
                                     {kFontScales[2], l.miniFontL()},
                                     {kFontScales[3], l.miniFontXL()}},
                                    [this](const double& scale) {
                                      miniPrefs().change({{"font_scale", scale}});
                                    });

  // 3. Sections, their order and lines.
  auto* sections = new Group(l.miniSections());
  // Lines are made and named by position, not by section key. Titles, counts and arrow actions
  // come from fill(), so moving a section needs no new widgets.
  for (qsizetype i = 0; i < prefs.sections().size(); ++i) {
    auto* control = new QWidget;
    auto* row = new QHBoxLayout(control);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    Parts::Section s;
    s.lines = new widgets::Stepper;
    s.up = new widgets::StepBox(widgets::StepGlyph::up);
    s.up->setObjectName(QStringLiteral("up"));
    s.down = new widgets::StepBox(widgets::StepGlyph::down);
    s.down->setObjectName(QStringLiteral("down"));
    row->addWidget(s.lines);
    row->addSpacing(kSectionLinesGap);
    row->addWidget(s.up);
    row->addSpacing(kSectionMoveGap);
    row->addWidget(s.down);
    s.line = new Line(QString(), control);
    s.line->setObjectName(QStringLiteral("mini-section-%1").arg(i));
    sections->add(s.line);
    parts->sections.push_back(s);
  }
  sections->add(note(l.miniAutoShrink()));
  col->addWidget(sections);

  // 4. Refresh period; 5. highlight.
  widgets::SegChoice<int>::Options periods;
  for (int sec : kRefreshSecs)
    periods.emplace_back(sec, sec < 60 ? l.miniSecN(sec) : l.miniMinN(sec / 60));
  parts->refresh = choiceGroup<int>(col, l.miniRefresh(), "mini-refresh", std::move(periods),
                                    [this](const int& sec) {
                                      miniPrefs().change({{"refresh_sec", sec}});
                                    });
  parts->highlight = choiceGroup<QString>(
      col, l.miniHighlight(), "mini-highlight",
      {{kHighlights[0], l.miniHlNone()},
       {kHighlights[1], l.miniHlSoft()},
       {kHighlights[2], l.miniNormal()}},
      [this](const QString& mode) {
        miniPrefs().change({{"highlight", mode.toStdString()}});
      },
      note(l.miniHlNote()));

  // 6. Appearance.
  auto* look = new Group(l.miniLook());
  using widgets::Stepper;
  // Stores the stepper through the pointer and returns its line, because quiet hours must keep the
  // line as well, to hide it; the appearance group just adds it.
  const auto stepperLine = [&](const QString& label, const QString& name, int valueWidth,
                               Stepper** stepper) {
    *stepper = new Stepper(valueWidth);
    auto* line = new Line(label, *stepper);
    line->setObjectName(name);
    return line;
  };
  look->add(stepperLine(l.miniOpacity(), QStringLiteral("mini-opacity"), Stepper::kValueWidth,
                        &parts->opacity));
  look->add(stepperLine(l.miniIdleOpacity(), QStringLiteral("mini-idle-opacity"),
                        Stepper::kValueWidth, &parts->idleOpacity));
  look->add(
      stepperLine(l.miniFade(), QStringLiteral("mini-fade"), Stepper::kValueWidth, &parts->fade));
  col->addWidget(look);

  // 7. Behaviour.
  auto* behavior = new Group(l.miniBehavior());
  const auto check = [&](const QString& label, const char* key, Check** out) {
    *out = new Check(label);
    (*out)->setObjectName(QStringLiteral("mini-check-") + QLatin1String(key));
    behavior->add(*out);
  };
  check(l.miniPin(), "pin_top", &parts->pin);
  check(l.miniHideFull(), "hide_fullscreen", &parts->hideFull);
  check(l.miniSnap(), "snap", &parts->snap);
  check(l.miniSound(), "sound", &parts->sound);
  check(l.miniOsNotify(), "os_notify", &parts->osNotify);
  col->addWidget(behavior);

  // 8. Quiet hours.
  auto* quiet = new Group(l.notifyQuiet());
  parts->quiet = new Check(l.notifyQuiet());
  parts->quiet->setObjectName(QStringLiteral("mini-quiet"));
  quiet->add(parts->quiet);
  // Uses the wide value field, as it shows a time such as "23:30" where the other steppers show a
  // short number.
  parts->quietStart = stepperLine(l.notifyQuietStart(), QStringLiteral("mini-quiet-start"),
                                  Stepper::kWideValueWidth, &parts->quietStartValue);
  parts->quietEnd = stepperLine(l.notifyQuietEnd(), QStringLiteral("mini-quiet-end"),
                                Stepper::kWideValueWidth, &parts->quietEndValue);
  quiet->add(parts->quietStart);
  quiet->add(parts->quietEnd);
  col->addWidget(quiet);

  // 9. Shortcuts, read only but for the two actions.
  auto* keys = new Group(l.miniHotkey());
  // Left blank because the label depends on the desktop's current hotkey, which fill() looks up.
  parts->miniKey = keyText(QString());
  auto* miniLine = new Line(l.miniHotkey(), parts->miniKey);
  miniLine->setObjectName(QStringLiteral("mini-key-mini"));
  keys->add(miniLine);
  parts->pinKey = keyText(QString());
  auto* pinLine = new Line(l.miniPinHotkey(), parts->pinKey);
  pinLine->setObjectName(QStringLiteral("mini-key-pin"));
  keys->add(pinLine);
  auto* openLine = new Line(l.miniOpenMain(), keyText(core::kFixedHotkeyLabel));
  openLine->setObjectName(QStringLiteral("mini-open-main"));
  // The desktop is looked up at the moment of the tap, and without one the tap does nothing.
  openLine->setOnTap([openLine] {
    if (Desktop* d = Desktop::of(openLine)) d->openMain();
  });
  keys->add(openLine);
  auto* turnOff = new Check(l.miniTurnOff());
  turnOff->setObjectName(QStringLiteral("mini-turn-off"));
  // Never ticked: the mini window is on while this panel shows.
  turnOff->set(false, [turnOff](bool) {
    if (Desktop* d = Desktop::of(turnOff)) d->setMini(false, true);
  });
  keys->add(turnOff);
  col->addWidget(keys);

  // 10. Footer.
  col->addSpacing(kPanelFooterGap);
  auto* footer = new QHBoxLayout;
  footer->setContentsMargins(0, 0, 0, 0);
  // The task is not kept: a QCoro task starts at once and carries on by itself, so the tap returns
  // while the reset may still be waiting.
  auto* reset = new widgets::TextLink(l.miniReset(),
                                      [this] { resetAll(&miniPrefs(), read(desktopProvider)); },
                                      {.size = kPanelResetSize, .bold = false});
  reset->setObjectName(QStringLiteral("mini-reset"));
  footer->addWidget(reset, 0, Qt::AlignVCenter);
  footer->addStretch(1);
  auto* close = new widgets::InkButton(widgets::InkButton::Scale::small);
  close->setLabel(l.miniClose());
  close->setOnTap([this] {
    // Calling an empty std::function throws, so a panel made without a close action needs this
    // test.
    if (close_) close_();
  });
  close->setObjectName(QStringLiteral("mini-settings-close"));
  footer->addWidget(close, 0, Qt::AlignVCenter);
  col->addLayout(footer);
  col->addStretch(1);

  // setWidget() deletes the old content and puts the bar back to 0, so the position is read before
  // it and given back after. Otherwise a change of language would throw the reader to the top.
  const int scrolled = scroll_->verticalScrollBar()->value();
  // Swapped before the old widgets are deleted, so parts_ is not left pointing at them.
  parts_ = std::move(parts);
  scroll_->setWidget(content);  // drops the widgets of an earlier language
  // setWidget() turns this property on, and the filled content would hide the surface painted by
  // paintEvent(), so it has to be turned off afterwards.
  content->setAutoFillBackground(false);
  scroll_->verticalScrollBar()->setValue(scrolled);
}

void MiniSettings::fill(const MiniPrefs& prefs) {
  const l10n::L& l = l10n::L::of();
  Parts& p = *parts_;

  // Stays empty for a stored name that is not in kPresets, which leaves no preset selected.
  std::optional<QString> preset;
  for (const QString& name : kPresets)
    if (prefs.preset() == name) preset = name;
  p.preset->setSelected(preset);

  std::optional<double> scale;
  for (double s : kFontScales) {
    // Compares doubles with some slack: a stored 1.195 counts as 1.2, while 1.1 matches nothing
    // and leaves no size selected.
    if (!scale && std::abs(s - prefs.fontScale()) <= 0.01) scale = s;
  }
  p.font->setSelected(scale);

  const QList<MiniSection> sections = prefs.sections();
  for (qsizetype i = 0; i < sections.size(); ++i) {
    const MiniSection& s = sections[i];
    Parts::Section& part = p.sections[size_t(i)];
    const QString title = sectionTitle(l, s.key);
    part.line->setLabel(title);
    // Line counts are changed by key, so the action stays tied to its section whatever its
    // position.
    const QString key = s.key;
    // A null action marks the end of the range: there is no minus at 0 lines, which reads as
    // hidden, and no plus at kMaxLines.
    part.lines->set(
        title, s.lines == 0 ? l.miniHidden() : l.miniLinesN(s.lines),
        s.lines > 0 ? std::function<void()>([this, key] { miniPrefs().bumpLines(key, -1); })
                    : nullptr,
        s.lines < kMaxLines ? std::function<void()>([this, key] { miniPrefs().bumpLines(key, 1); })
                            : nullptr);
    // Moves go by position, which is captured here; the fill() after a move hands out actions with
    // the new positions.
    const int index = int(i);
    // The arrow alone would give the buttons of all sections the same accessible name, so the
    // title goes first.
    part.up->setAccessibleName(title + QStringLiteral(" ▲"));
    part.down->setAccessibleName(title + QStringLiteral(" ▼"));
    // The first section has no way up and the last no way down; a single section has neither.
    part.up->setAction(i == 0 ? nullptr : std::function<void()>([this, index] {
      miniPrefs().moveSection(index, -1);
    }));
    part.down->setAction(i + 1 == sections.size() ? nullptr : std::function<void()>([this, index] {
      miniPrefs().moveSection(index, 1);
    }));
  }

  const int refresh = prefs.refreshSec();
  // A stored period that is not offered, such as 90, leaves no segment selected rather than
  // showing the nearest one.
  p.refresh->setSelected(std::find(std::begin(kRefreshSecs), std::end(kRefreshSecs), refresh) !=
                                 std::end(kRefreshSecs)
                             ? std::optional<int>(refresh)
                             : std::nullopt);
  p.highlight->setSelected(prefs.highlight());

  // On the 0.05 grid between lowest / 20 and 1.0; the floor disables minus.
  const auto opacityStepper = [this](widgets::Stepper* stepper, const QString& label,
                                     const char* key, double value, int lowest) {
    // Steps from the value shown at this fill(). `key` is kept as a pointer, so callers must pass
    // a string that outlives the action, as the literals below do.
    const auto stepTo = [this, key, value, lowest](int sign) {
      return std::function<void()>([=, this] {
        miniPrefs().change({{key, opacityStep(value, sign, lowest)}});
      });
    };
    // opacityStep() stops at exactly lowest / 20, so the plain comparison holds at the floor: with
    // 6, a value of 0.3 gets no minus.
    stepper->set(label, percent(value), value > lowest / 20.0 ? stepTo(-1) : nullptr,
                 value < 1.0 ? stepTo(1) : nullptr);
  };
  // The last argument is the floor in twentieths: 6 stands for 30% here, and 2 for 10% in the idle
  // opacity.
  opacityStepper(p.opacity, l.miniOpacity(), "opacity", prefs.opacity(), 6);
  // The stored idle value, even where the window uses the lower opacity.
  opacityStepper(p.idleOpacity, l.miniIdleOpacity(), "idle_opacity", prefs.idleOpacityRaw(), 2);
  const int fades = int(std::size(kFadeMs));
  // Starts at the last entry, so a stored fade longer than all those offered shows as the longest.
  int fade = fades - 1;
  for (int i = 0; i < fades; ++i) {
    // A stored 500 shows as 600, from where minus leads to 300 and plus to 1200. The stored value
    // itself stays 500 until a step is taken.
    if (kFadeMs[i] >= prefs.idleFadeMs()) {
      fade = i;
      break;
    }
  }
  const auto fadeTo = [this](int ms) {
    return std::function<void()>([this, ms] { miniPrefs().change({{"idle_fade_ms", ms}}); });
  };
  p.fade->set(l.miniFade(), miniFadeText(l, kFadeMs[fade]),
              fade > 0 ? fadeTo(kFadeMs[fade - 1]) : nullptr,
              fade + 1 < fades ? fadeTo(kFadeMs[fade + 1]) : nullptr);

  const auto toggle = [this](const char* key) {
    // `value` is already the opposite of what the check shows, so it is stored as it comes.
    return [this, key](bool value) { miniPrefs().change({{key, value}}); };
  };
  p.pin->set(prefs.pinTop(), toggle("pin_top"));
  p.hideFull->set(prefs.hideFullscreen(), toggle("hide_fullscreen"));
  p.snap->set(prefs.snap(), toggle("snap"));
  p.sound->set(prefs.sound(), toggle("sound"));
  p.osNotify->set(prefs.osNotify(), toggle("os_notify"));

  p.quiet->set(prefs.quietOn(), [this](bool on) { miniPrefs().setQuiet({.on = on}); });
  // The two times are hidden while quiet hours are off but are still filled below, so they are
  // current as soon as they appear.
  p.quietStart->setVisible(prefs.quietOn());
  p.quietEnd->setVisible(prefs.quietOn());
  const QString start = prefs.quietStart(), end = prefs.quietEnd();
  // Times wrap round midnight, so both directions always have an action. The step is added to the
  // time as it stands, without snapping to half hours: 22:10 goes to 22:40.
  p.quietStartValue->set(
      l.notifyQuietStart(), start,
      [this, start] { miniPrefs().setQuiet({.start = shiftQuietTime(start, -30)}); },
      [this, start] { miniPrefs().setQuiet({.start = shiftQuietTime(start, 30)}); });
  p.quietEndValue->set(
      l.notifyQuietEnd(), end,
      [this, end] { miniPrefs().setQuiet({.end = shiftQuietTime(end, -30)}); },
      [this, end] { miniPrefs().setQuiet({.end = shiftQuietTime(end, 30)}); });

  // The device record's hotkeys go back to the defaults on a reset.
  const Desktop* d = read(desktopProvider);
  // setText() replaces the whole builder, so the type values repeat those of keyText(), and a
  // change there must be made here too. Without a desktop both labels are empty.
  setText(p.miniKey, d ? d->miniHotkeyLabel() : QString(), kKeySize, 700, 1.3, mutedOf);
  setText(p.pinKey, d ? d->pinHotkeyLabel() : QString(), kKeySize, 700, 1.3, mutedOf);
}

}  // namespace desktop

#include "moc_mini_settings.cpp"
