#pragma once
// Name, version and build number as the build wrote them into build_settings.h.
#include "build_settings.h"
#include "platform/services/package_info.h"

namespace host {

class BuildPackageInfo final : public services::PackageInfo {
 public:
  QString appName() const override { return QStringLiteral("Quillet"); }
  QString version() const override { return QString::fromLatin1(buildsettings::kVersion); }
  QString buildNumber() const override { return QString::fromLatin1(buildsettings::kBuildNumber); }
};

}  // namespace host
