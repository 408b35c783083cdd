#pragma once
// The card every share image is drawn from: the body in a panel card over the page colour,
// and under it the band with the logo, the app's name, the download address and its QR
// code. Sizes are logical pixels; the frame is laid out at its own width alone, so the
// picture does not depend on the window or the reader's text size.
#include <QImage>
#include <QString>

#include "app/features/share/share_style.h"
#include "app/widgets/themed.h"

namespace share {

// The QR code of `text` at one pixel per module, black on white, with no quiet zone
// (automatic version, level L); null when it cannot be encoded.
QImage qrModules(const QString& text);
// Every channel 0.2126 R + 0.7152 G + 0.0722 B, alpha kept.
QImage greyed(const QImage& image);
// The download page address without its scheme.
QString downloadAddress();
QString downloadAddressWithoutScheme();

// The logo, the app's name over "get the app" and the address, and the QR code; a rule of
// width 2 along the top.
class ShareBand : public widgets::Themed<QWidget> {
 public:
  explicit ShareBand(bool sensitive, QWidget* parent = nullptr);

  bool sensitive() const { return sensitive_; }
  const QImage& logo() const { return logo_; }  // as drawn: greyed when sensitive
  const QImage& qr() const { return qr_; }
  QRectF qrRect() const;  // the code's square, without its white box

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  bool sensitive_;
  QImage logo_, qr_;
};

class ShareFrame : public widgets::Themed<QWidget> {
 public:
  static constexpr int kEventWidth = metrics::kEventImageWidth;
  // Takes ownership of `body`.
  ShareFrame(QWidget* body, bool sensitive, int width, QWidget* parent = nullptr);

  int frameWidth() const { return width_; }
  bool sensitive() const { return sensitive_; }
  QWidget* body() const { return body_; }
  ShareBand* band() const { return band_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QWidget* body_;
  ShareBand* band_;
  bool sensitive_;
  int width_;
};

}  // namespace share
