#pragma once

#include "core/profile_scope.h"

namespace kalvento::core {

// Work that an earlier process claimed and never finished, because it ended in the middle. Run
// only on a profile no live process holds (profiles::ProfileClaim):
// - every "running" job goes back to "pending" with its lock cleared and its attempts as they
//   were, with one "warn" log row each, so the runner takes it again; a "running" publish fails
//   instead, with a note to check the marketplace before sending again (the product may or may
//   not have arrived), and its publication takes that failure and note;
// - every invoice claimed for issuing goes back to "draft", and every invoice claimed for
//   sending goes back to "issued" with its submission "failed" and a note to check the
//   marketplace before sending again (the link may or may not have arrived);
// - every feed import batch still "running" fails, finished now.
// All in one write transaction, but for the publications, written just before it.
void recover_interrupted_work(const ProfileScope& profile);

}  // namespace kalvento::core
