/*
 * Opens the job queue to the front-end: some commands put work into it, two run it, and the rest
 * list, clear, retry or preview. The enqueue bodies hand over the profile or its database pool
 * without the keyring; the keyring goes along when jobs are run, through job_context, and when a
 * payload is previewed. Bodies fetch arguments by key, so each key must also stand in the
 * command's row in the table at the end.
 */
#include "commands/jobs.h"

#include "commands/arguments.h"
#include "core/import/import_xml_job.h"
#include "core/job_panel/job_list.h"
#include "core/jobs/due_jobs.h"
#include "core/jobs/job_runner.h"
#include "core/orders/workflow_enqueue.h"
#include "core/price_stock/price_stock_enqueue.h"
#include "core/publishing/payload_preview.h"
#include "core/publishing/publish_enqueue.h"

namespace kalvento::commands {

namespace jobs = core::jobs;
namespace job_panel = core::job_panel;
namespace price_stock = core::price_stock;
namespace publishing = core::publishing;

namespace {

// Starts from an explicit array because a default-built JSON value is null: an empty vector thus
// gives [] and the caller can loop over the reply without a null check. T needs a conversion that
// nlohmann/json can find.
template <typename T>
ordered_json list_json(const std::vector<T>& rows) {
  ordered_json list = ordered_json::array();
  for (const T& row : rows) list.push_back(row);
  return list;
}

// Picks out the two parts of the command context that the job runner takes. The event sink is not
// among them, so the run commands here hand the runner no way to report progress.
jobs::JobContext job_context(const CommandContext& context) {
  return {context.profile, context.keyring};
}

ordered_json list_jobs(const CommandContext& context, const json&) {
  return list_json(job_panel::list_jobs(context.profile));
}

ordered_json clear_jobs(const CommandContext& context, const json&) {
  // The double braces matter: nlohmann/json reads a list of key and value pairs as an object, so
  // three deletions give {"deleted_count": 3}. With single braces the same values would become a
  // two-element array.
  return {{"deleted_count", job_panel::clear_jobs(context.profile.db)}};
}

ordered_json retry_failed_job(const CommandContext& context, const json& args) {
  return job_panel::retry_failed_job(context.profile.db, integer_arg(args, "jobId"));
}

ordered_json run_next_job(const CommandContext& context, const json&) {
  const auto run = jobs::run_next_job_internal(job_context(context));
  // An empty result is answered as JSON null, not as an error, so callers must be ready for null
  // as well as for a run.
  return run ? ordered_json(*run) : ordered_json(nullptr);
}

ordered_json run_due_jobs(const CommandContext& context, const json& args) {
  // An absent limit travels on as an empty optional, so the default is chosen by the core function
  // and not here.
  return jobs::run_due_jobs(job_context(context), optional_integer_arg(args, "limit"));
}

ordered_json enqueue_publish_product(const CommandContext& context, const json& args) {
  // Both ids are plain integers, so a swapped pair would still compile and queue work for the
  // wrong product; keep the product first.
  return publishing::enqueue_publish_product(context.profile.db, integer_arg(args, "productId"),
                                             integer_arg(args, "marketplaceId"));
}

// Takes one request object for the whole batch instead of an id pair, so its row declares a single
// Request argument.
ordered_json enqueue_publish_products_batch(const CommandContext& context, const json& args) {
  return publishing::enqueue_publish_products_batch(
      context.profile.db, request_arg<publishing::EnqueuePublishProductsBatchRequest>(args));
}

// This body and the next two, which open and close a sale, read the same id pair and differ only
// in the price and stock function they call. A change to how the pair is read belongs in all
// three.
ordered_json enqueue_sync_price_stock(const CommandContext& context, const json& args) {
  return price_stock::enqueue_sync_price_stock(context.profile.db, integer_arg(args, "productId"),
                                               integer_arg(args, "marketplaceId"));
}

ordered_json enqueue_open_marketplace_product_sale(const CommandContext& context,
                                                   const json& args) {
  return price_stock::enqueue_open_marketplace_product_sale(
      context.profile.db, integer_arg(args, "productId"), integer_arg(args, "marketplaceId"));
}

ordered_json enqueue_close_marketplace_product_sale(const CommandContext& context,
                                                    const json& args) {
  return price_stock::enqueue_close_marketplace_product_sale(
      context.profile.db, integer_arg(args, "productId"), integer_arg(args, "marketplaceId"));
}

ordered_json enqueue_marketplace_batch_recheck(const CommandContext& context, const json& args) {
  // The last two arguments are both text, so exchanging the operation and the batch request id
  // would not be caught by the compiler.
  return publishing::enqueue_marketplace_batch_recheck(
      context.profile.db, integer_arg(args, "productId"), integer_arg(args, "marketplaceId"),
      text_arg(args, "operation"), text_arg(args, "batchRequestId"));
}

ordered_json enqueue_orders_invoice_workflow(const CommandContext& context, const json& args) {
  // One call can queue several jobs or none, so the rows go through list_json and an empty outcome
  // is answered as []. The limit is required here, unlike in run_due_jobs.
  return list_json(core::orders::enqueue_orders_invoice_workflow(context.profile.db,
                                                                 integer_arg(args, "limit")));
}

ordered_json enqueue_import_xml_source(const CommandContext& context, const json& args) {
  // Hands over the whole profile, where the other enqueue bodies pass only its database pool.
  return core::import::enqueue_import_xml_source(context.profile, integer_arg(args, "sourceId"));
}

ordered_json preview_product_marketplace_payload(const CommandContext& context, const json& args) {
  // Gets the same two things a job run gets, the profile and the keyring, but calls the publishing
  // code directly.
  return core::publishing::preview_product_marketplace_payload(context.profile, context.keyring,
                                                               integer_arg(args, "productId"),
                                                               integer_arg(args, "marketplaceId"));
}

}  // namespace

// The kind in a row has to agree with the reader used in the body: Integer with integer_arg, Text
// with text_arg, OptionalInteger with optional_integer_arg.
std::vector<CommandSpec> jobs_commands() {
  constexpr std::string_view kModule = "jobs";
  // Shared by the five rows whose bodies read exactly this pair. Each row copies the vector, so
  // the rows stay valid after this local is gone. The batch recheck spells out its own list
  // because it adds two text keys.
  const std::vector<ArgSpec> product_and_marketplace = {{"productId", ArgKind::Integer},
                                                        {"marketplaceId", ArgKind::Integer}};
  return {
      {"clear_jobs", kModule, {}, clear_jobs},
      {"enqueue_close_marketplace_product_sale", kModule, product_and_marketplace,
       enqueue_close_marketplace_product_sale},
      {"enqueue_import_xml_source",
       kModule,
       {{"sourceId", ArgKind::Integer}},
       enqueue_import_xml_source},
      {"enqueue_marketplace_batch_recheck",
       kModule,
       {{"productId", ArgKind::Integer},
        {"marketplaceId", ArgKind::Integer},
        {"operation", ArgKind::Text},
        {"batchRequestId", ArgKind::Text}},
       enqueue_marketplace_batch_recheck},
      {"enqueue_open_marketplace_product_sale", kModule, product_and_marketplace,
       enqueue_open_marketplace_product_sale},
      {"enqueue_orders_invoice_workflow",
       kModule,
       {{"limit", ArgKind::Integer}},
       enqueue_orders_invoice_workflow},
      {"enqueue_publish_product", kModule, product_and_marketplace, enqueue_publish_product},
      {"enqueue_publish_products_batch",
       kModule,
       {{"request", ArgKind::Request}},
       enqueue_publish_products_batch},
      {"enqueue_sync_price_stock", kModule, product_and_marketplace, enqueue_sync_price_stock},
      {"list_jobs", kModule, {}, list_jobs},
      {"preview_product_marketplace_payload", kModule, product_and_marketplace,
       preview_product_marketplace_payload},
      {"retry_failed_job", kModule, {{"jobId", ArgKind::Integer}}, retry_failed_job},
      {"run_due_jobs", kModule, {{"limit", ArgKind::OptionalInteger}}, run_due_jobs},
      {"run_next_job", kModule, {}, run_next_job},
  };
}

}  // namespace kalvento::commands
