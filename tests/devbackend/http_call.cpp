/*
 * Sends one POST through Qt's asynchronous network classes and turns the reply into a plain return
 * value. A local event loop runs while the caller waits, so other Qt objects on the same thread
 * still get their events.
 */
#include "http_call.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

HttpAnswer postJson(const QString& base, const QString& path, const nlohmann::ordered_json& body,
                    const QString& bearer) {
  QNetworkAccessManager net;
  QNetworkRequest req(QUrl(base + path));
  req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
  req.setRawHeader("apikey", "anon");
  if (!bearer.isEmpty()) req.setRawHeader("Authorization", "Bearer " + bearer.toUtf8());
  QNetworkReply* reply = net.post(req, QByteArray::fromStdString(body.dump()));
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QTimer::singleShot(5000, &loop, &QEventLoop::quit);
  loop.exec();
  HttpAnswer out;
  // With no HTTP answer, as after the timeout, the attribute is absent and toInt() gives 0.
  out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const QByteArray text = reply->readAll();
  // The last argument turns exceptions off, so bad text gives a discarded value instead.
  out.body = nlohmann::ordered_json::parse(text.begin(), text.end(), nullptr, false);
  if (out.body.is_discarded()) out.body = nullptr;
  reply->deleteLater();
  return out;
}
