#pragma once
// PKCE (RFC 7636) with the S256 method.
#include <QByteArray>
#include <QString>

namespace backend::pkce {

// 43 characters of base64url from 32 bytes of the system's secure random source.
QString newVerifier();
// base64url(SHA-256(verifier)) without padding.
QString challengeOf(const QString& verifier);

}  // namespace backend::pkce
