#pragma once
// Sharing a picture with a line of text: the frame is captured off screen as a PNG and
// handed, with the text, to the share sheet; without a picture the text goes alone.
#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QImage>
#include <QString>
#include <memory>
#include <optional>

#include "app/data/models.h"
#include "app/features/share/share_frame.h"

namespace l10n {
class L;
}

namespace share {

// The event's public page.
QString eventUrl(const QString& id);
// Three lines: the share line with the title, the event's link, the install line.
QString shareTextEvent(const l10n::L& l, const data::EventItem& event);
// Three lines: the map's title with the app's name, the web address, the install line.
QString shareTextMap(const l10n::L& l);

// The frame laid out at its own width, in `context`'s theme and direction, captured at
// pixel ratio 3; none when it cannot be (written to the debug log). The frame is deleted
// on every path.
std::optional<QImage> renderShareImage(QWidget* context, std::unique_ptr<ShareFrame> frame);
// That picture encoded as PNG.
std::optional<QByteArray> renderSharePng(QWidget* context, std::unique_ptr<ShareFrame> frame);

// Shares the frame's picture with `text` through the platform's share service, anchored at
// `context`; the text alone when there is no picture or handing it over fails. Completes
// when the sheet has been handled.
QCoro::Task<void> shareWithImage(QWidget* context, std::unique_ptr<ShareFrame> frame, QString text);
// The event's card (width 360, grey logo for memorial or sensitive events) and its text.
QCoro::Task<void> shareEvent(QWidget* context, data::EventItem event);
// shareEvent, not awaited: a failure of the sheet itself goes to the debug log.
void startShareEvent(QWidget* context, const data::EventItem& event);

}  // namespace share
