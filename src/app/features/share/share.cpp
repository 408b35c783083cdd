/*
 * Turns an event into a PNG and a text and hands both to the platform's share sheet. Control runs
 * from startShareEvent() through shareEvent() to shareWithImage(), which has the picture rendered
 * before its first wait. A failure in rendering is logged and becomes an empty optional, and the
 * text is then shared alone. A failure of that last attempt travels up as an exception to
 * shareEventLogged(). Rendering works on live widgets, so it belongs on the GUI thread.
 */
#include "app/features/share/share.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>
#include <QLayout>
#include <QPointer>
#include <exception>

#include "app/data/clock.h"
#include "app/data/inputs.h"
#include "app/features/share/event_share_body.h"
#include "app/l10n/l.h"
#include "app/widgets/routes.h"
#include "app/widgets/text_scale.h"
#include "build_settings.h"
#include "platform/services/debug_log.h"
#include "platform/services/error_text.h"
#include "platform/services/errors.h"
#include "platform/services/registry.h"

namespace share {
namespace {

// A frame 360 wide becomes a picture 1080 pixels wide.
constexpr qreal kPixelRatio = 3.0;
// The largest capture held in memory, as for the image readers: a frame grown past it
// (a runaway body) is shared as text.
constexpr qint64 kMaxCaptureBytes = 256LL * 1024 * 1024;

QString webBase() { return QString::fromUtf8(buildsettings::kWebBase); }

// The reader's text size never reaches the picture.
class PlainTextScale {
 public:
  // The scale factor is shared by the whole app, so it is changed for one scope only. The
  // destructor puts the old value back on return and on an exception alike.
  PlainTextScale() : kept_(widgets::textScaleFactor()) { widgets::setTextScaleFactor(1.0); }
  ~PlainTextScale() { widgets::setTextScaleFactor(kept_); }

 private:
  double kept_;
};

// The rectangle is in screen coordinates. A context that is null, hidden or without size gives an
// empty one.
QRect originOf(QWidget* context) {
  if (!context || !context->isVisible() || context->size().isEmpty()) return {};
  return QRect(context->mapToGlobal(QPoint(0, 0)), context->size());
}

}  // namespace

QString eventUrl(const QString& id) { return webBase() + widgets::eventRoute(id); }

QString shareTextEvent(const l10n::L& l, const data::EventItem& event) {
  return QStringList{l.shareText(event.title), eventUrl(event.id),
                     l.shareInstallLine(downloadAddress())}
      .join(QLatin1Char('\n'));
}

QString shareTextMap(const l10n::L& l) {
  return QStringList{l.czMapTitle() + QStringLiteral(" \u00B7 ") + l.appName(), webBase(),
                     l.shareInstallLine(downloadAddress())}
      .join(QLatin1Char('\n'));
}

std::optional<QImage> renderShareImage(QWidget* context, std::unique_ptr<ShareFrame> frame) {
  if (!frame) return std::nullopt;
  try {
    PlainTextScale plain;
    // The frame has no parent to inherit from, so the direction and the theme are copied from the
    // context. This happens before show() so that the first layout already uses them.
    if (context) {
      frame->setLayoutDirection(context->layoutDirection());
      core::Ql::setOverride(frame.get(), core::Ql::of(context));
    }
    // Laid out and polished but never on screen.
    frame->setAttribute(Qt::WA_DontShowOnScreen);
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    frame->show();
    // Control does not return to the event loop before the capture, so pending layout requests are
    // delivered by hand. One pass can change a nested size and post a new request further up,
    // hence the repeats.
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
      if (QLayout* l = frame->layout()) l->activate();
    }
    const int width = frame->frameWidth();
    // Wrapped text makes the height depend on the width, so the layout is asked for the height at
    // this exact width. The size hint serves when the layout cannot answer that.
    const int height = frame->layout() && frame->layout()->hasHeightForWidth()
                           ? frame->layout()->totalHeightForWidth(width)
                           : frame->sizeHint().height();
    frame->resize(width, height);
    // Places the children for the final size; without it they could be captured where the earlier
    // passes left them.
    if (QLayout* l = frame->layout()) l->activate();

    const QSize pixels(qRound(width * kPixelRatio), qRound(height * kPixelRatio));
    // Counts 4 bytes a pixel, in 64 bits so that the product cannot wrap. At width 360 a pixel row
    // takes 1080 x 4 = 4320 bytes: a height of 20712 (62136 rows) fits and 20713 (62139 rows)
    // throws. The handler below turns the throw into a missing picture.
    if (qint64(pixels.width()) * pixels.height() * 4 > kMaxCaptureBytes)
      throw std::runtime_error("a capture of " + std::to_string(width) + " x " +
                               std::to_string(height) + " is too large");
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // QImage reports a failed allocation by being null, not by throwing.
    if (image.isNull())
      throw std::runtime_error("cannot hold a capture of " + std::to_string(width) + " x " +
                               std::to_string(height));
    // Set before rendering so that the painter works in the frame's own units and fills the whole
    // image.
    image.setDevicePixelRatio(kPixelRatio);
    // A new QImage holds undefined pixels, and the render flags below leave out the window
    // background.
    image.fill(Qt::transparent);
    frame->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
  } catch (...) {
    services::debugLog(QStringLiteral("share image: ") +
                       services::errorText(std::current_exception()));
    return std::nullopt;
  }
}

std::optional<QByteArray> renderSharePng(QWidget* context, std::unique_ptr<ShareFrame> frame) {
  std::optional<QImage> image = renderShareImage(context, std::move(frame));
  if (!image) return std::nullopt;
  try {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // The writer reports failure by its result; throwing sends it through the same logging as
    // other errors.
    if (!writer.write(*image)) throw std::runtime_error(writer.errorString().toStdString());
    if (bytes.isEmpty()) return std::nullopt;
    return bytes;
  } catch (...) {
    services::debugLog(QStringLiteral("share image: ") +
                       services::errorText(std::current_exception()));
    return std::nullopt;
  }
}

QCoro::Task<void> shareWithImage(QWidget* context, std::unique_ptr<ShareFrame> frame,
                                 QString text) {
  QPointer<QWidget> anchor(context);
  // Taken before the first wait and kept as a plain value, since the context may be gone by the
  // time the text is shared alone.
  const QRect origin = originOf(context);
  std::optional<QByteArray> bytes = renderSharePng(context, std::move(frame));
  services::Share* sheet = data::servicesOf(context).share();
  // Thrown and not logged here, because sharing the text alone would need the same sheet.
  if (!sheet)
    throw services::ServiceError(QStringLiteral("unavailable"), QStringLiteral("no share sheet"));
  bool shared = false;
  if (bytes) {
    try {
      // The text is copied, not moved, as the fallback may still need it.
      services::ShareItem item{*bytes, QStringLiteral("image/png"), text, origin};
      // Drops this reference to the PNG so that the coroutine does not hold it while the sheet is
      // open.
      bytes.reset();
      QCoro::Task<void> withImage = sheet->share(std::move(item));
      co_await std::move(withImage);
      shared = true;
    } catch (...) {
      services::debugLog(QStringLiteral("share files: ") +
                         services::errorText(std::current_exception()));
    }
  }
  // The fallback stands after the handler because co_await is not allowed inside a catch block. An
  // exception from it goes to the caller.
  if (shared) co_return;
  services::ShareItem alone{QByteArray(), QString(), text, origin};
  QCoro::Task<void> textOnly = sheet->share(std::move(alone));
  co_await std::move(textOnly);
}

// The event is taken by value, so the coroutine owns its copy across the wait.
QCoro::Task<void> shareEvent(QWidget* context, data::EventItem event) {
  const bool sensitive = event.memorial || event.sensitive;
  const QDate today = data::todayKst(data::nowOf(data::clockOf(context)));
  auto frame = std::make_unique<ShareFrame>(buildEventShareBody(event, today), sensitive,
                                            ShareFrame::kEventWidth);
  QString text = shareTextEvent(l10n::L::of(), event);
  QCoro::Task<void> shared = shareWithImage(context, std::move(frame), std::move(text));
  co_await std::move(shared);
}

namespace {
// Nothing awaits this task, so an exception that left it would go unseen; it is logged here
// instead.
QCoro::Task<void> shareEventLogged(QPointer<QWidget> context, data::EventItem event) {
  try {
    QCoro::Task<void> shared = shareEvent(context.data(), std::move(event));
    co_await std::move(shared);
  } catch (...) {
    services::debugLog(QStringLiteral("share: ") + services::errorText(std::current_exception()));
  }
}
}  // namespace

void startShareEvent(QWidget* context, const data::EventItem& event) {
  // A QCoro task starts at once, so the picture is rendered before this call returns and only the
  // wait for the sheet is left behind.
  shareEventLogged(context, event);  // runs on; it ends when the sheet is handled
}

}  // namespace share
