#pragma once
// The desktop's share sheet: a small menu by the share button. With a picture it copies
// the picture, copies the text or saves the picture as a PNG file; without one it copies
// the text. The text is handled as plain text only.
#include "platform/services/share.h"

namespace share {

class ShareSheet final : public services::Share {
 public:
  QCoro::Task<void> share(services::ShareItem item) override;
};

}  // namespace share
