#pragma once

#include <SQLiteCpp/Database.h>

#include <vector>

#include "core/jobs/job_records.h"

namespace kalvento::core::job_panel {

// A publish or price and stock job ends in success once the marketplace has taken the request;
// what it then made of the product (a batch it refused, the reason) arrives later, through the
// batch checks, on the product's publication. This gives each listed job whose outcome that
// publication holds its status, batch status and message: a successful publish or price and
// stock job that is the newest listed submission of its operation for the product and marketplace
// (a newer one, whatever its state, has written or will write over what the older one left), or a
// batch check of the publication's current batch when no submission of it is listed: the check
// reads the outcome of the submission before it, so one refusal is shown once. `jobs` is in list
// order, newest first.
void add_publication_outcomes(SQLite::Database& db, std::vector<jobs::JobDto>& jobs);

}  // namespace kalvento::core::job_panel
