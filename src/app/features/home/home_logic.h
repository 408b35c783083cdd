#pragma once
// What the home screen derives from its providers on every build.
#include <QHash>
#include <QList>
#include <optional>

#include "app/data/list_rows.h"
#include "app/data/models.h"
#include "app/data/photos.h"

namespace home {

inline constexpr int kWideFrom = 900;
inline constexpr int kTopMenuFrom = 768;
inline constexpr int kLeadSummaryMin = 30;  // UTF-16 code units
inline constexpr int kPhotoLimit = 4;
// The room a block keeps while it loads, about what it takes once it shows (measured on
// the sample data), so that what arrives later pushes nothing the reader looks at.
inline constexpr int kLeadPlaceholderHeight = 300;
inline constexpr int kWideLeadPlaceholderHeight = 360;
inline constexpr int kLivePlaceholderHeight = 420;
inline constexpr int kRankPlaceholderHeight = 480;

struct HomeView {
  QList<data::EventItem> candidates;
  std::optional<data::EventItem> lead;
  int leadRank = 0;  // 0: none
  QList<data::EventItem> live;
  QList<data::EventItem> endings;
  QHash<QString, data::Photo> photos;
  QList<data::Photo> photoList;  // the map's photos in page order
};

HomeView deriveHome(const QList<data::RankItem>& ranking, const QList<data::EventItem>& leadEvents,
                    const QList<data::EventItem>& liveEvents,
                    const QList<data::EventItem>& concluded, bool wide);

}  // namespace home
