/*
 * Turns random bytes into a secret and a secret into its hash, both as URL-safe text, keeping no
 * state between calls.
 */
#include "platform/backend/pkce.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace backend::pkce {

namespace {
constexpr auto kBase64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
}

QString newVerifier() {
  quint32 words[8];
  QRandomGenerator::system()->fillRange(words);
  const QByteArray bytes(reinterpret_cast<const char*>(words), sizeof words);
  return QString::fromLatin1(bytes.toBase64(kBase64Url));
}

QString challengeOf(const QString& verifier) {
  // Hashes the verifier's characters, not the 32 bytes they encode; base64url is ASCII, so
  // toLatin1 loses nothing.
  const QByteArray digest =
      QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256);
  return QString::fromLatin1(digest.toBase64(kBase64Url));
}

}  // namespace backend::pkce
