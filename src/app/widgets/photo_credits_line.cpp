/*
 * Builds a wrapping row of photo credits. The constructor first reduces the list with distinct(),
 * then adds a title and one tappable link per remaining photo, with linkText() choosing the
 * wording for the interface language. Title and links share creditStyle(); their text is fixed at
 * construction, while the colour comes from the theme passed to each build.
 */
#include "app/widgets/photo_credits_line.h"

#include <QSet>
#include <QUrl>

#include "app/l10n/l.h"
#include "app/widgets/styled_text.h"
#include "app/widgets/url_open.h"
#include "platform/ui/accessibility.h"

namespace widgets {
namespace {

ui::TextStyle creditStyle(const core::Ql& ql) {
  ui::TextStyle s;
  s.pixelSize = 11.5;
  s.lineHeight = 1.5;
  s.color = ql.muted;
  return s;
}

}  // namespace

// The set remembers the assets already taken, so a repeat is dropped even if its credit differs:
// assets a, b, a give the first a, then b.
QList<data::Photo> PhotoCreditsLine::distinct(const QList<data::Photo>& photos) {
  QList<data::Photo> out;
  QSet<QString> seen;
  for (const data::Photo& p : photos) {
    if (seen.contains(p.asset)) continue;
    seen.insert(p.asset);
    out.append(p);
  }
  return out;
}

// A locale name starting with "ko", such as "ko_KR", gives the caption with the credit in
// brackets. Otherwise the caption is left out and two known Korean phrases in the credit are put
// into English; other text in it stays as it is.
QString PhotoCreditsLine::linkText(const data::Photo& photo, const QString& localeName) {
  if (localeName.startsWith(QLatin1String("ko")))
    return photo.caption + QLatin1Char('(') + photo.credit + QLatin1Char(')');
  QString credit = photo.credit;
  credit.replace(QStringLiteral("위키미디어 공용"), QStringLiteral("Wikimedia Commons"));
  credit.replace(QStringLiteral("퍼블릭 도메인"), QStringLiteral("Public domain"));
  return credit;
}

PhotoCreditsLine::PhotoCreditsLine(const QList<data::Photo>& photos, QWidget* parent)
    : FlowBox(6, 2, parent) {
  const QList<data::Photo> shown = distinct(photos);
  if (shown.isEmpty()) return;  // an empty box
  setMargins(QMargins(16, 4, 16, 0));
  const l10n::L& l = l10n::L::of();
  auto* title = new StyledText;
  title->setOptions({.maxLines = 1});
  title->setBuild([t = l.photoSources() + QLatin1Char(':')](const core::Ql& ql) {
    return QList<Span>{{t, creditStyle(ql)}};
  });
  addWidget(title);
  for (const data::Photo& photo : shown) {
    auto* link = new StyledText;
    link->setObjectName(QStringLiteral("photo-credit"));
    link->setOptions({.maxLines = 1});
    ui::setAccessibleRole(link, QAccessible::Link);
    link->setBuild([t = linkText(photo, l.localeName())](const core::Ql& ql) {
      return QList<Span>{{t, creditStyle(ql).withUnderline()}};
    });
    // The URL is captured by value because the local list of photos is gone by the time of a tap.
    link->setOnTap([link, url = photo.sourceUrl] { openExternal(link, QUrl(url)); });
    addWidget(link);
  }
}

}  // namespace widgets
