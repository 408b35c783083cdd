/*
 * Builds one news card and places its parts by hand instead of with a layout. The constructor
 * makes the picture and a scroll area holding the title and optional body; resizeEvent measures
 * the text, gives the picture the remaining height and stores that frame in picture_, which
 * paintEvent then outlines.
 */
#include "app/features/whats_new/whats_new_card.h"

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/features/whats_new/whats_new_style.h"
#include "app/widgets/keep_all.h"
#include "app/widgets/styled_text.h"
#include "platform/ui/accessibility.h"
#include "platform/ui/network_image.h"

namespace whatsnew {
using namespace metrics;

WhatsNewCard::WhatsNewCard(data::WhatsNewItem item, QWidget* parent)
    : Themed(parent), item_(std::move(item)) {
  setObjectName(QStringLiteral("whats-new-card"));

  image_ = new ui::NetworkImage(this);
  image_->setObjectName(QStringLiteral("whats-new-image"));
  // One less than the frame's radius, since the image sits inside the border.
  image_->setRadius(kCardCornerRadius - 1);
  image_->setAccessibleName(QString());
  // Presses on the picture pass to the card behind it, so a drag begun here can reach the pager
  // the card is a page of.
  image_->setAttribute(Qt::WA_TransparentForMouseEvents);
  image_->setUrl(QUrl(item_.imageUrl));  // anything but http(s) stays empty

  auto* text = new QWidget;
  text->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* column = new QVBoxLayout(text);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kCardTextGap);
  title_ = new widgets::StyledText(text);
  title_->setObjectName(QStringLiteral("whats-new-card-title"));
  ui::setAccessibleRole(title_, QAccessible::Heading);
  title_->setOptions({.maxLines = 2});
  title_->setBuild([t = widgets::keepAll(item_.title)](const core::Ql& q) {
    return QList<widgets::Span>{{t, core::headStyle(kCardTitleSize).withColor(q.ink)}};
  });
  column->addWidget(title_);
  // An empty body gets no widget, so body_ stays null and resizeEvent adds neither its height nor
  // the gap above it.
  if (!item_.body.isEmpty()) {
    body_ = new widgets::StyledText(text);
    body_->setObjectName(QStringLiteral("whats-new-card-body"));
    body_->setOptions({.maxLines = 3});
    body_->setBuild([b = widgets::keepAll(item_.body)](const core::Ql& q) {
      return QList<widgets::Span>{
          {b, ui::TextStyle{.pixelSize = kCardBodySize, .lineHeight = 1.5, .color = q.body}}};
    });
    column->addWidget(body_);
  }
  column->addStretch(1);

  textScroll_ = new QScrollArea(this);
  // No Tab stop: it would hold the focus unseen between the deck and its buttons (the wheel
  // scrolls a text too long for it; the deck keeps the arrow keys).
  textScroll_->setFocusPolicy(Qt::NoFocus);
  textScroll_->setFrameShape(QFrame::NoFrame);
  textScroll_->setWidgetResizable(true);
  textScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  textScroll_->setWidget(text);
  textScroll_->viewport()->setAutoFillBackground(false);
  // Has to follow setWidget, which turns the widget's background filling on.
  text->setAutoFillBackground(false);
}

void WhatsNewCard::resizeEvent(QResizeEvent*) {
  const int w = std::max(0, width() - 2 * kCardPaddingX);
  const int avail = std::max(0, height() - kCardPaddingTop - kCardPaddingBottom);
  int textH = title_->heightForWidth(w);
  if (body_) textH += kCardTextGap + body_->heightForWidth(w);
  // The text gets at most half of what the gap leaves. With 400 available and a gap of 20, text 80
  // high leaves a picture of 300, while text 250 high is cut to 190 and the picture gets 190 too.
  textH = std::min(textH, (avail - kCardPictureToTextGap) / 2);  // longer text scrolls
  picture_ =
      QRect(kCardPaddingX, kCardPaddingTop, w, std::max(0, avail - kCardPictureToTextGap - textH));
  image_->setGeometry(
      picture_.adjusted(kCardBorderWidth, kCardBorderWidth, -kCardBorderWidth, -kCardBorderWidth));
  textScroll_->setGeometry(kCardPaddingX,
                           picture_.bottom() + kCardBorderWidth + kCardPictureToTextGap, w, textH);
}

void WhatsNewCard::paintEvent(QPaintEvent*) {
  const core::Ql q = ql();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(q.edge(), kCardBorderWidth));
  p.setBrush(q.surface);
  // The pen is centred on the path, so the half-pixel inset puts a one-pixel line on whole pixels
  // instead of blurring it over two.
  p.drawRoundedRect(QRectF(picture_).adjusted(0.5, 0.5, -0.5, -0.5), kCardCornerRadius,
                    kCardCornerRadius);
}

}  // namespace whatsnew
