#include "app/features/causal_panel/footer_text.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTextLine>
#include <cmath>

#include "app/widgets/keep_all.h"
#include "app/widgets/url_open.h"
#include "platform/ui/accessibility.h"

namespace causalpanel {
namespace {

constexpr qreal kFooterSize = 12;
constexpr qreal kFooterHeight = 1.6;

}  // namespace

QStringList footerPieces(const QString& text, const QString& address) {
  if (address.isEmpty()) return {text};
  return text.split(address);
}

QUrl reportLinkMail(const QString& address) {
  return widgets::mailtoWith(address, QStringLiteral("[연결 분석]"));
}

FooterText::FooterText(QStringList pieces, QString address, std::function<void()> onMail,
                       QWidget* parent)
    : Themed(parent),
      pieces_(std::move(pieces)),
      address_(std::move(address)),
      onMail_(std::move(onMail)) {
  setObjectName(QStringLiteral("cz-footer"));
  if (pieces_.isEmpty()) pieces_ << QString();
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  setMouseTracking(true);
  ui::setAccessibleRole(this, QAccessible::StaticText);
  setAccessibleName(text());
  if (hasLink()) {
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleDescription(address_);
  }
  themeChanged();
}

QString FooterText::text() const { return pieces_.join(address_); }

void FooterText::themeChanged() {
  const core::Ql q = ql();
  QString shown = widgets::keepAll(pieces_.first());
  QList<QTextLayout::FormatRange> formats;
  if (hasLink()) {
    linkStart_ = int(shown.size());
    shown += address_;
    QTextLayout::FormatRange link;
    link.start = linkStart_;
    link.length = int(address_.size());
    link.format.setForeground(q.ink);
    link.format.setFontUnderline(true);
    link.format.setUnderlineColor(q.muted);
    formats << link;
    shown += widgets::keepAll(QStringList(pieces_.mid(1)).join(address_));
  }
  ui::TextStyle s{.pixelSize = kFooterSize, .lineHeight = kFooterHeight};
  layout_.setText(shown);
  layout_.setFont(s.font());
  layout_.setFormats(formats);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  option.setTextDirection(layoutDirection());
  layout_.setTextOption(option);
  laidWidth_ = -1;
  updateGeometry();
  update();
}

qreal FooterText::lay(qreal width) const {
  if (width == laidWidth_) return layout_.boundingRect().height();
  laidWidth_ = width;
  const qreal advance = kFooterSize * kFooterHeight;
  layout_.beginLayout();
  qreal y = 0;
  for (;;) {
    QTextLine line = layout_.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    line.setPosition(QPointF(0, y + (advance - line.height()) / 2));
    y += advance;
  }
  layout_.endLayout();
  return y;
}

QSize FooterText::sizeHint() const { return {300, heightForWidth(300)}; }

int FooterText::heightForWidth(int width) const {
  const qreal advance = kFooterSize * kFooterHeight;
  lay(std::max(1, width));
  return int(std::ceil(layout_.lineCount() * advance));
}

bool FooterText::linkAt(QPointF point) const {
  if (!hasLink()) return false;
  lay(std::max(1, width()));
  for (int i = 0; i < layout_.lineCount(); ++i) {
    const QTextLine line = layout_.lineAt(i);
    const QRectF r = line.naturalTextRect();
    const qreal top = line.y() - (kFooterSize * kFooterHeight - line.height()) / 2;
    if (point.y() < top || point.y() >= top + kFooterSize * kFooterHeight) continue;
    if (point.x() < r.left() || point.x() > r.right()) return false;
    const int at = line.xToCursor(point.x(), QTextLine::CursorOnCharacter);
    return at >= linkStart_ && at < linkStart_ + address_.size();
  }
  return false;
}

void FooterText::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  lay(std::max(1, width()));
  p.setPen(ql().muted);
  layout_.draw(&p, QPointF(0, 0));
}

void FooterText::mouseMoveEvent(QMouseEvent* e) {
  setCursor(linkAt(e->position()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void FooterText::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && linkAt(e->position()) && onMail_) onMail_();
}

void FooterText::keyPressEvent(QKeyEvent* e) {
  if (hasLink() && onMail_ &&
      (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space)) {
    onMail_();
    return;
  }
  QWidget::keyPressEvent(e);
}

}  // namespace causalpanel
