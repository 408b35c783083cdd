/*
 * Turns the panel's closing text into a paragraph with one link. The text is cut at the address:
 * the first cut becomes the link, and later ones are filled with the address as plain text again.
 * The widget keeps the same pieces and address, so it can join them back into the full string for
 * its accessible name.
 */
#include "app/features/causal_panel/footer_text.h"

#include "app/features/causal_panel/causal_panel_style.h"
#include "app/widgets/keep_all.h"
#include "app/widgets/url_open.h"

namespace causalpanel {
using namespace metrics;
namespace {

// An empty list becomes one empty piece, because footerSpans reads pieces.first() without a check.
QStringList nonEmpty(QStringList pieces) {
  if (pieces.isEmpty()) pieces << QString();
  return pieces;
}

// Pieces a, b, c give the spans "a", the linked address, and "b" + address + "c".
widgets::SpanParagraph::Build footerSpans(const QStringList& pieces, const QString& address,
                                          std::function<void()> onMail) {
  return [pieces, address, onMail](const core::Ql& ql) {
    const ui::TextStyle text{.pixelSize = kFooterTextSize, .lineHeight = 1.6, .color = ql.muted};
    QList<widgets::LinkedSpan> out{{{widgets::keepAll(pieces.first()), text}, {}, {}}};
    if (pieces.size() > 1) {
      ui::TextStyle link = text.withColor(ql.ink);
      link.underline = true;
      out.push_back({{address, link}, onMail, ql.muted});
      out.push_back({{widgets::keepAll(QStringList(pieces.mid(1)).join(address)), text}, {}, {}});
    }
    return out;
  };
}

}  // namespace

QStringList footerPieces(const QString& text, const QString& address) {
  // Splitting at an empty separator would cut between all the characters, so the text stays whole.
  if (address.isEmpty()) return {text};
  return text.split(address);
}

QUrl reportLinkMail(const QString& address) {
  return widgets::mailtoWith(address, QStringLiteral("[연결 분석]"));
}

FooterText::FooterText(QStringList pieces, QString address, std::function<void()> onMail,
                       QWidget* parent)
    : SpanParagraph(footerSpans(nonEmpty(pieces), address, std::move(onMail)), parent),
      pieces_(nonEmpty(std::move(pieces))),
      address_(std::move(address)) {
  setObjectName(QStringLiteral("cz-footer"));
  setAccessibleName(text());
  if (hasLink()) setAccessibleDescription(address_);
}

QString FooterText::text() const { return pieces_.join(address_); }

}  // namespace causalpanel
