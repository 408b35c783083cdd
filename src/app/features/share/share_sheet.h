#pragma once
// The desktop's share sheet. With a picture it copies the picture and the text to the
// clipboard and saves the picture as a PNG file in the pictures folder; without one it copies
// the text. A short message says which, and where the picture went. The text is handled as
// plain text only.
#include "platform/services/share.h"

namespace share {

class ShareSheet final : public services::Share {
 public:
  QCoro::Task<void> share(services::ShareItem item) override;
};

}  // namespace share
