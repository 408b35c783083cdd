#pragma once
// Catalog labels of category and status keys; unknown keys get "Other" and "Ongoing".
#include <QString>

#include "app/l10n/l.h"

namespace widgets {

QString categoryLabel(const l10n::L& l, const QString& key);
QString statusLabel(const l10n::L& l, const QString& key);

}  // namespace widgets
