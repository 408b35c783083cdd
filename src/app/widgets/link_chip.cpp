#include "app/widgets/link_chip.h"

#include "app/widgets/routes.h"

namespace widgets {

LinkChip::LinkChip(const QString& label, const QString& route, QWidget* parent)
    : TextLink(label, [route] { pushRoute(route); }, {.size = 14.5, .bold = false}, parent) {}

}  // namespace widgets
