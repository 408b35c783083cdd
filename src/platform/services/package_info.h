#pragma once
// The running program's name, version ("1.0.3") and build number.
#include <QString>

namespace services {

class PackageInfo {
 public:
  virtual ~PackageInfo() = default;
  virtual QString appName() const = 0;
  virtual QString version() const = 0;
  virtual QString buildNumber() const = 0;
};

}  // namespace services
