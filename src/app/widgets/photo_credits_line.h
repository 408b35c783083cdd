#pragma once
// The credits of the built-in photos on a screen: "Photos:" and one link per distinct
// photo, wrapping; links open the photo's source page in the browser.
#include <QList>

#include "app/data/photos.h"
#include "app/widgets/flow_box.h"

namespace widgets {

class PhotoCreditsLine : public FlowBox {
 public:
  explicit PhotoCreditsLine(const QList<data::Photo>& photos, QWidget* parent = nullptr);

  // One photo per asset, in order of first appearance.
  static QList<data::Photo> distinct(const QList<data::Photo>& photos);
  // The link text in the interface language (`localeName` of the catalog).
  static QString linkText(const data::Photo& photo, const QString& localeName);
};

}  // namespace widgets
