/*
 * Looks up the navigator from this widget when the link's callback runs, not when the chip is
 * built.
 */
#include "app/widgets/link_chip.h"
#include "app/core/navigation.h"

#include "app/widgets/routes.h"

namespace widgets {

LinkChip::LinkChip(const QString& label, const QString& route, QWidget* parent)
    : TextLink(
          label, [this, route] { core::navigatorOf(this).push(route); },
          {.size = 14.5, .bold = false}, parent) {}

}  // namespace widgets
