#pragma once
// The share sheet: an image with a line of text, or the text alone.
#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QRect>
#include <QString>

namespace services {

struct ShareItem {
  QByteArray bytes;  // empty: share the text alone
  QString mimeType;  // "image/png"
  QString text;
  QRect anchor;  // on-screen rectangle the sheet is placed near; may be empty
};

class Share {
 public:
  virtual ~Share() = default;
  // Completes when the sheet has been handled; throws ServiceError when it cannot open.
  virtual QCoro::Task<void> share(ShareItem item) = 0;
};

}  // namespace services
