#pragma once
// The panel's closing paragraph: how the analysis is made, when, and where to report a
// wrong link. The first occurrence of the support address is a link inside the paragraph,
// found under the pointer through the text layout and reachable by keyboard.
#include <QUrl>
#include <functional>

#include "app/widgets/span_paragraph.h"

namespace causalpanel {

// The text split at every occurrence of the address (one piece when it has none).
QStringList footerPieces(const QString& text, const QString& address);
// "mailto:" + address with the subject "[연결 분석]", encoded as the report mails are.
QUrl reportLinkMail(const QString& address);

class FooterText : public widgets::SpanParagraph {
 public:
  // `pieces` as footerPieces gives; the address joins them, the first one as a link.
  FooterText(QStringList pieces, QString address, std::function<void()> onMail,
             QWidget* parent = nullptr);
  bool hasLink() const { return pieces_.size() > 1; }
  QString text() const;
  // Whether the point (in widget coordinates) lies on the address link.
  bool linkAt(QPointF point) const { return SpanParagraph::linkAt(point) >= 0; }

 private:
  QStringList pieces_;
  QString address_;
};

}  // namespace causalpanel
