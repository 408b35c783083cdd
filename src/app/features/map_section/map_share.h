#pragma once
// The map's share image: a title line with what the map shows, the board as on screen
// (taps ignored) and a foot note, in the share frame of the app's share images.
#include <QWidget>
#include <memory>
#include <optional>

#include "app/data/map_graph.h"
#include "app/features/causal_map/map_painters.h"

namespace share {
class ShareFrame;
}

namespace mapsection {

class MapShareBody : public QWidget {
 public:
  MapShareBody(data::MapViewPtr view, std::optional<QString> selected, QString caption,
               causalmap::KeySet near, int width, QWidget* parent = nullptr);
  QString titleText() const { return title_; }
  int boardWidth() const { return width_; }

 private:
  QString title_;
  int width_;
};

struct MapShare {
  data::MapViewPtr view;
  std::optional<QString> selected;
  QString caption;
  causalmap::KeySet near;  // none for the full map
};

// The body's width: 1020 for a centred view of five level columns, else 760; the frame's is
// 60 more (its inner margins).
int mapShareWidth(const data::MapView& view);
std::unique_ptr<share::ShareFrame> mapShareFrame(const MapShare& share);
// Hands the frame and the map's share text to the share routine, anchored at `link`; not
// awaited, failures go to the debug log.
void startShareMap(QWidget* link, const MapShare& share);

}  // namespace mapsection
