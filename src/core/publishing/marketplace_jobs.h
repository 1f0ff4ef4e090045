#pragma once

#include <string>

#include "core/jobs/job_handlers.h"

namespace kalvento::core::publishing {

// The publishing room's jobs, which talk to a marketplace through the adapter of its code, for
// its newest active account, and record what it answered in the publication state of the
// product and marketplace.

// Sends a ready product with its payload; a batch the marketplace takes it into is checked later.
std::string run_publish_product_job(const jobs::JobContext& context, const jobs::JobDto& job);

// Asks the marketplace for a batch's outcome and records it; an unfinished batch is asked again.
// A price and stock batch's outcome also ends the changes it sent.
std::string run_check_marketplace_batch_job(const jobs::JobContext& context,
                                            const jobs::JobDto& job);

// Registers the publish and the batch check with the job runner.
void register_job_handlers();

}  // namespace kalvento::core::publishing
