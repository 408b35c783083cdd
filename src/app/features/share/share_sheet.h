#pragma once
// The desktop's share sheet. With a picture it copies the picture and the text to the
// clipboard and offers to save the picture as a PNG file; without one it copies the text.
// The text is handled as plain text only.
#include "platform/services/share.h"

namespace share {

class ShareSheet final : public services::Share {
 public:
  QCoro::Task<void> share(services::ShareItem item) override;
};

}  // namespace share
