/*
 * Builds and paints the frame that becomes the share picture: the given body inside a card, and
 * below it a band with the logo, the app's name, the download address and a QR code for it. The
 * band prepares its two images once, in its constructor, and small square widgets paint them
 * later. Theme colours are read while painting or building text, so a theme set on the finished
 * frame still applies. A sensitive event differs here in one way: its logo is turned grey.
 */
#include "app/features/share/share_frame.h"

#include <qrencode.h>

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>
#include <QVBoxLayout>
#include <memory>

#include "app/features/share/share_style.h"
#include "app/l10n/l.h"
#include "app/widgets/styled_text.h"
#include "build_settings.h"

namespace share {
using namespace metrics;
namespace {

using widgets::Span;
using widgets::StyledText;

// The limit keeps a long address from wrapping and making the band taller.
StyledText* oneLine(std::function<QList<Span>(const core::Ql&)> build) {
  auto* t = new StyledText;
  t->setOptions({.maxLines = 1});
  t->setBuild(std::move(build));
  return t;
}

// A fixed square painted by a function of its rectangle.
class Square : public QWidget {
 public:
  Square(int side, std::function<void(QPainter&, const QRectF&)> paint) : paint_(std::move(paint)) {
    setFixedSize(side, side);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    paint_(p, QRectF(rect()));
  }

 private:
  std::function<void(QPainter&, const QRectF&)> paint_;
};

// The panel card around the body: the card style with radius 14, inner padding 16.
class Card : public widgets::Themed<QWidget> {
 public:
  explicit Card(QWidget* body) {
    auto* c = new QVBoxLayout(this);
    c->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
    c->setSpacing(0);
    c->addWidget(body);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // Half a unit of inset keeps an outline of width 1 inside the widget, where it would otherwise
    // be cut in half at the edge.
    core::cardDecoration(ql(), {.panel = true})
        .paint(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
  }
};

}  // namespace

// Gives one pixel per module and no margin; scaling and the white border are left to the painter
// in ShareBand.
QImage qrModules(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  // Version 0 lets the library pick the smallest code that holds the text. The result comes from a
  // C library, so it must be released with QRcode_free.
  std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
      QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_L, QR_MODE_8, 1), &QRcode_free);
  // Encoding fails for empty or overlong text, for example. The caller gets a null image and has
  // to test for it.
  if (!code) return {};
  const int n = code->width;
  QImage image(n, n, QImage::Format_RGB32);
  for (int y = 0; y < n; ++y) {
    // Rows can be written as QRgb because the format uses 32 bits a pixel. The modules are stored
    // row by row, so in a code 21 wide the module at x 2, y 1 is data[23]. Just the lowest bit of
    // a module's byte tells black from white, hence the mask.
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < n; ++x)
      line[x] = (code->data[y * n + x] & 1) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
  }
  return image;
}

QImage greyed(const QImage& image) {
  // The conversion gives 32-bit pixels with colours not multiplied by alpha, so the weights apply
  // to the true channels. A null image stays null and has height 0, so the loop is skipped.
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      const QRgb c = line[x];
      // Weighs the channels by how bright they look: pure red gives 54, pure green 182 and pure
      // blue 18, while white stays 255. Alpha is carried over, so transparent corners remain
      // transparent.
      const int g =
          qBound(0, qRound(0.2126 * qRed(c) + 0.7152 * qGreen(c) + 0.0722 * qBlue(c)), 255);
      line[x] = qRgba(g, g, g, qAlpha(c));
    }
  }
  return out;
}

QString downloadAddress() { return QString::fromUtf8(buildsettings::kDownloadUrl); }

QString downloadAddressWithoutScheme() {
  const QUrl url(downloadAddress());
  // Removing the scheme leaves the two slashes before the host, so they are cut separately.
  QString rest = url.toString(QUrl::RemoveScheme | QUrl::RemoveUserInfo);
  if (rest.startsWith(QLatin1String("//"))) rest.remove(0, 2);
  return rest;
}

ShareBand::ShareBand(bool sensitive, QWidget* parent) : Themed(parent), sensitive_(sensitive) {
  setObjectName(QStringLiteral("share-band"));
  const QImage logo(QStringLiteral(":/icon/logo_small.png"));
  logo_ = sensitive ? greyed(logo) : logo;
  qr_ = qrModules(downloadAddress());

  const l10n::L& l = l10n::L::of();
  auto* row = new QHBoxLayout(this);
  // The top margin leaves room for the rule that paintEvent() draws there, plus a gap below it.
  row->setContentsMargins(0, kBandRuleThickness + kBandTopGap, 0, 0);
  row->setSpacing(0);
  // The painting functions read logo_ and qr_ through this at paint time. The layout makes the
  // squares children of the band, so they are destroyed with it.
  auto* logoBox = new Square(kBandLogoSize, [this](QPainter& p, const QRectF& r) {
    if (logo_.isNull()) return;
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(r, kBandLogoCornerRadius, kBandLogoCornerRadius);
    p.setClipPath(clip);
    p.drawImage(r, logo_);
  });
  logoBox->setObjectName(QStringLiteral("share-logo"));
  row->addWidget(logoBox, 0, Qt::AlignVCenter);
  row->addSpacing(kBandGap);

  auto* texts = new QWidget;
  auto* column = new QVBoxLayout(texts);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kBandTextsGap);
  auto* name = oneLine([appName = l.appName()](const core::Ql& ql) {
    return QList<Span>{{appName, core::headStyle(kBandNameSize, {.color = ql.ink})}};
  });
  name->setObjectName(QStringLiteral("share-app-name"));
  column->addWidget(name);
  auto* get = oneLine([line = l.shareBandGet() + QStringLiteral("  ") +
                              downloadAddressWithoutScheme()](const core::Ql& ql) {
    return QList<Span>{
        {line, ui::TextStyle{.pixelSize = kBandGetSize, .color = ql.muted, .tabular = true}}};
  });
  get->setObjectName(QStringLiteral("share-get"));
  column->addWidget(get);
  row->addWidget(texts, 1, Qt::AlignVCenter);
  row->addSpacing(kBandGap);

  // The side includes an inset on both edges, so the code itself keeps the full kBandQrSize. The
  // white left around it is the quiet margin that scanners need, which qrModules() does not draw.
  auto* qrBox = new Square(kBandQrSize + 2 * kBandQrInset, [this](QPainter& p, const QRectF& r) {
    p.fillRect(r, Qt::white);
    // Nearest-neighbour scaling: square modules with no blended seams between them.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (!qr_.isNull())
      p.drawImage(r.adjusted(kBandQrInset, kBandQrInset, -kBandQrInset, -kBandQrInset), qr_);
  });
  qrBox->setObjectName(QStringLiteral("share-qr"));
  qrBox->setAccessibleName(downloadAddressWithoutScheme());
  row->addWidget(qrBox, 0, Qt::AlignVCenter);
}

// Finds the box by the object name set in the constructor, so the two strings must match. The
// result is in the band's coordinates and has meaning once the layout has run.
QRectF ShareBand::qrRect() const {
  const QWidget* box = findChild<QWidget*>(QStringLiteral("share-qr"));
  return QRectF(box->geometry()).adjusted(kBandQrInset, kBandQrInset, -kBandQrInset, -kBandQrInset);
}

void ShareBand::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(QRectF(0, 0, width(), kBandRuleThickness), ql().ink);
}

ShareFrame::ShareFrame(QWidget* body, bool sensitive, int width, QWidget* parent)
    : Themed(parent), body_(body), sensitive_(sensitive), width_(width) {
  setObjectName(QStringLiteral("share-frame"));
  setFixedWidth(width);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kFramePadding, kFramePadding, kFramePadding, kFramePadding);
  column->setSpacing(0);
  column->setSizeConstraint(QLayout::SetMinAndMaxSize);
  column->addWidget(new Card(body));
  column->addSpacing(kCardToBandGap);
  band_ = new ShareBand(sensitive);
  auto* bandRow = new QHBoxLayout;
  bandRow->setContentsMargins(kBandInsetX, 0, kBandInsetX, 0);
  bandRow->addWidget(band_);
  // Adding the row to the column also makes the band a child of the frame, which then owns it as
  // it owns the card.
  column->addLayout(bandRow);
}

void ShareFrame::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The capture asks for no window background, so without this fill the area around the card would
  // stay transparent.
  p.fillRect(rect(), ql().bg);
}

}  // namespace share
