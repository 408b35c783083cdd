// classify: the first rule that applies decides, and the cause is the classified error.
#include <gtest/gtest.h>

#include "app/data/auth/classify.h"
#include "platform/backend/auth_error.h"
#include "platform/services/errors.h"

namespace {

using backend::AuthError;
using data::AuthFail;

// Feeds classify one prepared error per row and checks the kind it settles on. err wraps each
// error in an exception_ptr under its own type, since that is the form classify takes. The table
// follows the order of the rules, and some rows would fit more than one, so they fail if the order
// changes. The last test covers the names of the kinds and the text form of causes.
template <typename E>
std::exception_ptr err(E e) {
  return std::make_exception_ptr(std::move(e));
}

TEST(Classify, RulesInOrder) {
  // The number in front is the rule that must decide. In row 7 the message speaks of an
  // unconfirmed address, yet the code invalid_credentials wins. In row 13 the code same_password
  // wins over a message worded much like the one for a weak password. A status does not settle it
  // alone: 502 marked retryable is network, 500 mentioning a connection is network too, and 429 is
  // generic.
  const struct {
    const char* rule;
    std::exception_ptr error;
    AuthFail kind;
  } cases[] = {
      {"1 passes an AuthFailure", err(data::AuthFailure(AuthFail::samePassword)),
       AuthFail::samePassword},
      {"2 socket", err(backend::NetworkError("POST /x: Connection refused", false)),
       AuthFail::network},
      {"3 time-out", err(backend::NetworkError("timed out", true)), AuthFail::network},
      {"3 retryable", err(AuthError("Bad Gateway", 502, {}, true)), AuthFail::network},
      {"4 platform cancel", err(services::ServiceError("CANCELED")), AuthFail::cancelled},
      {"5 platform network", err(services::ServiceError("network_error")), AuthFail::network},
      {"6 platform other", err(services::ServiceError("LAUNCH_FAILED")), AuthFail::generic},
      {"7 code", err(AuthError("Email not confirmed", 400, "invalid_credentials")),
       AuthFail::invalidCredentials},
      {"8 message, any case", err(AuthError("INVALID LOGIN credentials", 400)),
       AuthFail::invalidCredentials},
      {"9 code", err(AuthError("x", 400, "email_not_confirmed")), AuthFail::emailNotConfirmed},
      {"10 message", err(AuthError("Email not confirmed", 400)), AuthFail::emailNotConfirmed},
      {"11 user_already_exists", err(AuthError("x", 422, "user_already_exists")),
       AuthFail::userExists},
      {"11 email_exists", err(AuthError("x", 422, "email_exists")), AuthFail::userExists},
      {"12 message", err(AuthError("User already registered", 400)), AuthFail::userExists},
      {"13 code before weak", err(AuthError("Password should be new", 422, "same_password")),
       AuthFail::samePassword},
      {"13 message", err(AuthError("should be different from the old password", 422)),
       AuthFail::samePassword},
      {"14 code", err(AuthError("x", 422, "weak_password")), AuthFail::weakPassword},
      {"15 message", err(AuthError("Password should be at least 8 characters", 422)),
       AuthFail::weakPassword},
      {"16 code", err(AuthError("x", 400, "email_provider_disabled")),
       AuthFail::providerUnavailable},
      {"16 message", err(AuthError("Unsupported provider: provider is not enabled", 400)),
       AuthFail::providerUnavailable},
      {"17 session code", err(AuthError("x", 403, "session_not_found")), AuthFail::sessionExpired},
      {"17 refresh code", err(AuthError("x", 400, "refresh_token_not_found")),
       AuthFail::sessionExpired},
      {"17 message", err(AuthError("token is expired", 401, "bad_jwt")), AuthFail::sessionExpired},
      {"18 no status", err(AuthError("something odd")), AuthFail::network},
      {"19 auth error mentioning a connection", err(AuthError("connection reset", 500)),
       AuthFail::network},
      {"20 auth error with a status",
       err(AuthError("Too many requests", 429, "over_request_rate_limit")), AuthFail::generic},
      {"19 other error", err(std::runtime_error("Failed host lookup: x")), AuthFail::network},
      {"20 other error", err(backend::BackendError(500, "", "boom")), AuthFail::generic},
  };
  for (const auto& c : cases) {
    const data::AuthFailure f = data::classify(c.error);
    // Compares the names rather than the enum values, so a failing row prints readable kinds.
    EXPECT_EQ(data::authFailName(f.kind()), data::authFailName(c.kind)) << c.rule;
    // rfind from position 0 is a starts-with test. The space after the digit matters: "10 message"
    // and "11 email_exists" also begin with 1 but must have their cause checked.
    if (std::string(c.rule).rfind("1 ", 0) == 0) continue;  // passed on as it was
    ASSERT_NE(f.cause().error(), nullptr) << c.rule;
    // Two exception_ptr are equal only when they refer to the same exception object, so the cause
    // has to be the pointer that was handed in, not a copy of the error.
    EXPECT_EQ(*f.cause().error(), c.error) << c.rule;
  }
}

TEST(Classify, NamesAndCauseTexts) {
  EXPECT_EQ(data::authFailName(AuthFail::invalidCredentials), "AuthFail.invalidCredentials");
  // A cause can be a bare number as well as an error, and no cause reads as empty text.
  EXPECT_EQ(data::AuthFailure(AuthFail::generic, 204).cause().toString(), "204");
  EXPECT_EQ(data::AuthFailure(AuthFail::generic).cause().toString(), "");
  const auto f = data::classify(err(AuthError("invalid JWT", 401, "bad_jwt")));
  EXPECT_TRUE(f.cause().toString().contains("401"));
}

}  // namespace
