#pragma once

#include <cstddef>
#include <cstdint>

#include "core/import/import_result.h"
#include "core/profile_scope.h"

namespace kalvento::core::import {

// One import of a feed source into the profile's catalog: its mappings ("Import icin once alan
// eslestirmesi yapilmalidir." without any), its product node path (stored, or the best candidate
// of a sample), the whole feed read as a stream (a URL feed spooled to a private temporary file
// that never outlives the run), a batch row, each record stored raw and imported in transactions
// of 500 records (a record that fails leaves nothing and the run goes on), the missing-product
// and the price and stock policies, the batch closed with its counts and the source stamped. The
// feed is read and its records prepared on a thread of their own, beside the writer. Before the
// records, the feed is walked from its start until a record writes the mapped stock element, so
// that a record without it is told from a feed that renamed it.
//
// A feed that breaks part-way keeps what was read but fails its batch and skips the
// missing-product policy, so that a broken download never empties the catalog; the policy
// counts only the records that reached the catalog and leaves alone the products that failed
// records name. Whenever a record failed, the result names the first failure. Every failure
// after the batch row was opened closes it "failed" with the error's text. One run per source
// at a time: a second one is refused with "Bu XML kaynağı için içe aktarım zaten sürüyor.".
//
// The result counts every record and lists at most `listed_items` of them (failures first), so
// that neither the run nor its answer grows with the feed; what the run allocated is handed back
// to the system when it ends, whichever way it ends.
//
// Started by the import command (which first checks that the profile owns its catalog) and by
// the job runner's `import_xml` jobs.
inline constexpr std::size_t kListedImportItems = 5000;
ImportResult import_xml_source_internal(const ProfileScope& profile, std::int64_t source_id,
                                        std::size_t listed_items = kListedImportItems);

}  // namespace kalvento::core::import
