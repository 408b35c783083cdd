#pragma once
// The mini window's sections below its bar: the notice of a newly risen event, the all-hidden
// text, and each planned section as a head over a block of rows. Rows are kept by their key
// (section key, ":", event id) from one update to the next, so a row that stays keeps its
// flash and its count.
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "app/desktop/mini/mini_row.h"
#include "app/desktop/mini/mini_style.h"
#include "app/widgets/themed.h"

namespace widgets {
class StyledText;
}

namespace desktop::mini {

class Notice;
class SecHead;

struct NoticeData {
  QString label, title, closeLabel;
  std::function<void()> open, close;
};

struct SectionData {
  QString key;    // "tracking", "rank" or "fresh"
  QString title;  // its head
  QList<RowData> rows;
  std::optional<QString> empty;  // shown as one row-high line instead of rows
};

struct SectionsData {
  double fontSize = metrics::kRowTextSize;
  std::optional<NoticeData> notice;
  std::optional<QString> allHidden;
  QList<SectionData> sections;
};

class Sections final : public widgets::Themed<QWidget> {
 public:
  explicit Sections(QWidget* parent = nullptr);
  ~Sections() override;

  void set(SectionsData content);
  Row* row(const QString& key) const { return rows_.value(key); }
  QList<Row*> rows() const;  // in the order shown
  int contentHeight() const { return height_; }

  QSize sizeHint() const override { return QSize(width(), height_); }
  bool hasHeightForWidth() const override { return false; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  struct Block {
    SecHead* head = nullptr;
    widgets::StyledText* empty = nullptr;
    QRect area;  // painted on Ql.surface
  };
  void arrange();

  SectionsData content_;
  Notice* notice_;
  widgets::StyledText* allHidden_;
  QHash<QString, Block> blocks_;  // by section key
  QHash<QString, Row*> rows_;     // by row key
  int height_ = 0;
};

}  // namespace desktop::mini
