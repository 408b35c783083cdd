#pragma once
// The ranking's rows: RankList asks for the record dates of all its rows at once and shows
// one RankRow per row; RankMove shows how a row moved since the previous snapshot.
#include <QList>
#include <optional>

#include "app/data/flow.h"
#include "app/data/list_rows.h"
#include "app/widgets/themed.h"
#include "platform/state/state.h"
#include "platform/ui/tap_target.h"

class QVBoxLayout;

namespace widgets {
class FlowGraph;
class DateLine;
}  // namespace widgets

namespace ranking {

class RankMove : public widgets::Themed<QWidget> {
 public:
  enum class Kind { none, fresh, up, down };
  explicit RankMove(const data::RankItem& row, QWidget* parent = nullptr);
  Kind kind() const { return kind_; }
  qint64 change() const { return change_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  Kind kind_ = Kind::none;
  qint64 change_ = 0;
};

class RankRow : public widgets::Themed<ui::TapTarget> {
 public:
  static constexpr int kSparklineMinWidth = 190;
  // `today` (UTC+9) ends the span of an ongoing event's flow.
  RankRow(const data::RankItem& row, std::optional<data::EventFlow> flow, QDate today,
          QWidget* parent = nullptr);

  const data::RankItem& item() const { return row_; }
  bool hasFlow() const { return flow_.has_value(); }
  QWidget* textColumn() const { return text_; }
  widgets::DateLine* dateLine() const { return dateLine_; }
  widgets::FlowGraph* sparkline() const { return sparkline_; }
  bool sparklineShown() const;
  RankMove* move() const { return move_; }  // null without a previous snapshot

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  data::RankItem row_;
  std::optional<data::EventFlow> flow_;
  QWidget* text_ = nullptr;
  widgets::DateLine* dateLine_ = nullptr;
  widgets::FlowGraph* sparkline_ = nullptr;
  RankMove* move_ = nullptr;
};

class RankList : public state::ConsumerWidget {
 public:
  explicit RankList(QList<data::RankItem> rows, QWidget* parent = nullptr,
                    state::Container* container = nullptr);
  QList<RankRow*> rows() const { return rowWidgets_; }

 protected:
  void rebuild() override;

 private:
  QList<data::RankItem> rows_;
  QVBoxLayout* column_;
  QList<RankRow*> rowWidgets_;
  QStringList withFlow_;
  bool built_ = false;
};

}  // namespace ranking
