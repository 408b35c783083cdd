#pragma once
// The share sheet of the tests: keeps what the app hands over (the PNG and the text) and
// answers at once; it can refuse pictures, as a sheet that cannot take files would.
#include <QCoro/QCoroTask>
#include <vector>

#include "platform/services/errors.h"
#include "platform/services/share.h"

namespace testsupport {

class CapturingShare final : public services::Share {
 public:
  QCoro::Task<void> share(services::ShareItem item) override {
    const bool refuse = refuseImages && !item.bytes.isEmpty();
    items.push_back(std::move(item));
    if (refuse) throw services::ServiceError(QStringLiteral("files"), QStringLiteral("refused"));
    co_return;
  }

  std::vector<services::ShareItem> items;
  bool refuseImages = false;
};

}  // namespace testsupport
