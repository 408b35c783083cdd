#pragma once
// The order of version texts: three numbers before any "+" or "-" suffix.
#include <QString>

namespace data {

class AppUpdate {
 public:
  AppUpdate() = delete;
  // Negative when a is older, 0 when the first three numbers match, positive when newer:
  // the difference of the first differing numbers.
  static int compare(const QString& a, const QString& b);
};

}  // namespace data
