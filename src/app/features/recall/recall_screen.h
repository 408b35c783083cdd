#pragma once
// Recall search at "/recall" (query "q"): find a recorded event from what the reader
// remembers. Before a search: examples, popular tags and people (Korean interface only)
// and recent searches; after one: the events found, or the note that none was recorded.
#include <QCoro/QCoroTask>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <optional>

#include "app/data/models.h"
#include "platform/state/state.h"

class QVBoxLayout;

namespace router {
struct RouteState;
}

namespace recall {

class RecallField;

class RecallScreen : public state::ConsumerWidget {
 public:
  explicit RecallScreen(std::optional<QString> q = std::nullopt, QWidget* parent = nullptr,
                        state::Container* container = nullptr);

  // The route shown again with another "q".
  void setQuery(std::optional<QString> q);

  RecallField* field() const { return field_; }
  QString query() const { return query_; }
  bool isLoading() const { return loading_; }
  const std::optional<QList<data::EventItem>>& results() const { return results_; }
  QStringList recent() const { return recent_; }

  QCoro::Task<void> search(std::optional<QString> text = std::nullopt);  // _search
  QCoro::Task<void> loadRecent();                                        // _loadRecent

 protected:
  void rebuild() override;
  void mousePressEvent(QMouseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QList<data::EventItem> dbOnly() const;  // _dbOnly
  // _browse: the title and a wrapping row of link chips; null without names.
  QWidget* browseBlock(const QString& title, const QStringList& names, bool tags);
  void showResults();
  void showStart(const QStringList& tags, const QStringList& people);

  std::optional<QString> q_;
  RecallField* field_;
  QLineEdit* hintSource_;  // mirrors the field for the rotating hint
  QWidget* hint_;
  QVBoxLayout* parts_;
  QPointer<QWidget> part_;
  QString query_;
  std::optional<QList<data::EventItem>> results_;
  bool loading_ = false;
  QStringList recent_;
  quint64 searchGeneration_ = 0;
  QString startKey_;  // what the start part was built from
};

QWidget* buildRecallScreen(state::Container& container, const router::RouteState& state);

}  // namespace recall
