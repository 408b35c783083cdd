#pragma once

#include "app/l10n/l.h"

#include <QString>
#include <QVariant>

#include <array>
#include <vector>

namespace l10n {

enum class ArgKind { Int, Text, Any };

struct ArgInfo {
  const char* name;
  ArgKind kind;
};

// The key list as data, for tools and tests that walk every key.
struct KeyInfo {
  const char* name;
  std::vector<ArgInfo> args;
};

const std::array<KeyInfo, kKeyCount>& keyInfos();

// Calls key number `key` of `catalog` through its member, with `args` converted to the
// member's argument types.
QString callKey(const L& catalog, int key, const std::vector<QVariant>& args);

}  // namespace l10n
