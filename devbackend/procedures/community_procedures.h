#pragma once
// Comments under events and the community in the sample backend: comments, likes, posts,
// rules agreement, bans, blocks, reports and deletes, per user (from the request's token),
// with Korean sample content. Moderation is simple and deterministic, so every refusal can
// be tried by hand: a phone number or an e-mail address ("privacy"), more than 3 links
// ("spam"), more than 1000 characters ("length"); one link is accepted for review
// ("pending").
#include <QString>

namespace fakebackend {
class FakeBackend;
class FakeAuth;
}  // namespace fakebackend

struct CommunityOptions {
  bool closed = false;  // posting paused: every submit is refused with "closed"
  int rulesVersion = 1;
};

// Register after the sample tables are loaded and the sample accounts exist. Accounts the
// sample state knows by e-mail: demo@ and demo2@ (agreed), agreed@, new@ (not agreed),
// banned@ (until a date), banned-forever@ (for good), all @example.org. Posts "post-1" to
// "post-5": an ordinary one, one by an author demo@ blocks, demo@'s own, demo@'s own under
// review, and one about an event that is gone.
void registerCommunityProcedures(fakebackend::FakeBackend& backend, fakebackend::FakeAuth& auth,
                                 CommunityOptions options = {});
