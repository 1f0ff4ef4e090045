#include "core/database/workload_indexes.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <fmt/format.h>

#include <array>
#include <string>

namespace kalvento::core::database {
namespace {

// The figures that justify each group come from the benchmark programs (bench/).
constexpr std::array<WorkloadIndex, 48> kIndexes{{
    // Images by product (deletion, the export's image pick, the "image missing" filter) and by
    // variant (the variant list's first image, and the reference check of a deleted variant).
    {"idx_product_images_product_variant_sort", "product_images",
     "product_id, variant_id, sort_order"},
    {"idx_product_images_variant", "product_images", "variant_id"},
    // The job runner's pick of due work.
    {"idx_jobs_status_priority_created", "jobs", "status, priority, created_at, id"},
    // An import batch's raw items by their state.
    {"idx_raw_import_items_batch_status", "raw_import_items", "import_batch_id, status"},
    // Product deletion: each row that names a product or a variant is found by that reference,
    // for the cascade's own statements and for the reference checks of every deleted product and
    // variant; without them each of those reads the whole table once per row deleted.
    {"idx_product_changes_product", "product_changes", "product_id"},
    {"idx_product_changes_variant", "product_changes", "variant_id"},
    {"idx_product_snapshots_product", "product_snapshots", "product_id"},
    {"idx_product_snapshots_variant", "product_snapshots", "variant_id"},
    {"idx_jobs_related_entity", "jobs", "related_entity_type, related_entity_id"},
    {"idx_readiness_product", "product_marketplace_readiness", "product_id"},
    {"idx_marketplace_order_items_product", "marketplace_order_items", "product_id"},
    {"idx_marketplace_order_items_variant", "marketplace_order_items", "variant_id"},
    {"idx_marketplace_variant_links_variant", "marketplace_variant_links", "variant_id"},
    {"idx_price_stock_history_product", "product_change_price_stock_history", "product_id"},
    {"idx_price_stock_history_variant", "product_change_price_stock_history", "variant_id"},
    // The product list walks the products newest change first and reads supplier, feed source
    // and status on the way; with the id as second column the index gives the list's order,
    // ties included.
    {"idx_products_list_order", "products", "updated_at, id, supplier_id, xml_source_id, status"},
    // The list's marketplace filters test a product's publication records through this index
    // alone, without reading the records themselves.
    {"idx_product_marketplace_syncs_list_filters", "product_marketplace_syncs",
     "product_id, is_managed, last_publish_status, last_price_stock_status, "
     "marketplace_listing_status, marketplace_sale_price, marketplace_stock_quantity"},
    // The price and stock filters compare and test variants through this index alone.
    {"idx_product_variants_price_stock", "product_variants",
     "product_id, sale_price, stock_quantity"},
    // A feed import finds a record's product by its group code, else its external code, else its
    // exact name. The codes have their indexes; without one on the name, a feed without codes
    // reads every product of its source for each record (20,000 products: 40 s instead of 3 s).
    {"idx_products_name", "products", "name"},
    // A feed import finds a record's variant among its product's by the external code, the SKU,
    // the barcode or the option values. With the migrations' indexes on the product alone or the
    // identifier alone, the planner walks the product's variants in id order for each record:
    // one product with 20,000 variants took 19.8 s to import again, 15 times its 5,000.
    {"idx_product_variants_product_external_code", "product_variants",
     "product_id, external_variant_code"},
    {"idx_product_variants_product_sku", "product_variants", "product_id, sku"},
    {"idx_product_variants_product_barcode", "product_variants", "product_id, barcode"},
    {"idx_product_variants_product_options", "product_variants",
     "product_id, COALESCE(option_1_value, ''), COALESCE(option_2_value, ''), "
     "COALESCE(option_3_value, '')"},
    // The listing import finds each listing's product again by its feed source and group code;
    // by the source alone that is a walk over every product the import made before.
    {"idx_products_source_code", "products", "xml_source_id, external_product_code"},
    // The readiness rules and the payload builder look up, for each product, its category and
    // brand mappings, the cached attributes of its marketplace category with their attribute
    // mappings, and whether an attribute has a value list. The migrations index the mappings by
    // marketplace alone and the cached attributes and values not at all, so each lookup read a
    // whole table (the readiness bench: 11.7 s for 10,000 checks instead of 4 s).
    {"idx_category_mappings_source", "category_mappings", "marketplace_id, source_category_path"},
    {"idx_brand_mappings_source", "brand_mappings", "marketplace_id, source_brand"},
    // A mapped brand id is looked up in the cached brands, which Trendyol counts in hundreds of
    // thousands; the migrations index them by marketplace and name only.
    {"idx_marketplace_brands_brand_id", "marketplace_brands",
     "marketplace_id, marketplace_brand_id"},
    {"idx_marketplace_category_attributes_category", "marketplace_category_attributes",
     "marketplace_id, marketplace_category_id, marketplace_attribute_id"},
    {"idx_attribute_mappings_attribute", "attribute_mappings",
     "marketplace_id, marketplace_category_id, marketplace_attribute_id"},
    {"idx_marketplace_attribute_values_attribute", "marketplace_attribute_values",
     "marketplace_id, marketplace_attribute_id"},
    // The figures below are medians of the grown profile bench, through the program, on a machine
    // loaded by other work (load average 14 to 20), before and after the index.
    //
    // The orders overview at 500,000 orders (1.46 s before, 61 ms after): the newest orders and
    // invoices by their time (the row id ends every entry, so ties come newest id first from the
    // index alone), and the counts of invoices by their submission to the marketplace, which
    // otherwise read every invoice.
    {"idx_marketplace_orders_recent", "marketplace_orders", "COALESCE(ordered_at, updated_at)"},
    {"idx_invoices_recent", "invoices", "COALESCE(issued_at, updated_at)"},
    {"idx_invoices_submission", "invoices", "marketplace_submission_status"},
    {"idx_invoices_awaiting_submission", "invoices", "status",
     "document_url IS NOT NULL AND invoice_number IS NOT NULL "
     "AND COALESCE(marketplace_submission_status, 'not_submitted') != 'submitted'"},
    // The links recorded "submitted" that were only prepared, which the overview takes from the
    // sent ones (at 300,000 invoices, 100,000 of them recorded "submitted": 48 to 63 ms reading
    // each one's message, under 1 ms from this index).
    {"idx_invoices_prepared_links", "invoices", "marketplace_submission_status",
     kPreparedLinksIndexCondition},
    // The job panel's newest 100 of 100,000 jobs (339 ms before, 13 ms after).
    {"idx_jobs_created", "jobs", "created_at"},
    // A marketplace's publish log, 500 of 300,000 records newest first (293 ms before, 40 ms
    // after): walked in its order, with the status at hand to pass over the records that were
    // never published. Every job result moves its record in this index; a second one for the
    // status filter, which the screen does not send, would cost every job run again.
    {"idx_product_marketplace_syncs_publish_log", "product_marketplace_syncs",
     "marketplace_id, updated_at, id, last_publish_status"},
    // The feed sources list at 1,000,000 products and 100,000 price and stock changes (2.53 s
    // before, 0.45 s after): each source's products counted with their catalog links from the
    // index alone, its latest import run found at once, and the changes counted per source in one
    // pass that reads no change row and finds each change's source by its product's id.
    {"idx_products_source_catalog_links", "products",
     "xml_source_id, local_category_id, local_brand_id"},
    {"idx_import_batches_source_started", "import_batches", "xml_source_id, started_at"},
    {"idx_product_changes_source_counts", "product_changes",
     "change_type, product_id, status, detected_at"},
    {"idx_products_source_by_id", "products", "id, xml_source_id"},
    // The brands and categories the products carry, read in order as distinct texts: the mapping
    // screen's source lists at 1,000,000 products (0.51 and 0.66 s before, 0.19 and 0.14 s after)
    // and the list's missing-mapping filters.
    {"idx_products_brand", "products", "brand"},
    {"idx_products_category_path", "products", "category_path"},
    // The active local brands by name, as the catalog matching and the feed health report read
    // them, from the index alone rather than sorted from the table each time (200,000 brands:
    // 0.39 s sorted, 0.04 s from the index).
    {"idx_local_brands_active_name", "local_brands", "is_active, name, id"},
    // The price and stock change list, newest first: its 300 rows of 100,000 changes walked in
    // that order and stopped there, rather than every change sorted with its product read (every
    // status 143 ms before, 6 ms after; the pending ones 37 and 8 ms; a source without changes
    // 110 and 29 ms).
    {"idx_product_changes_detected", "product_changes", "detected_at, id"},
    // The product list's filters that look for the few variants without a price or with a negative
    // stock, and the few publications the system does not manage, over a whole catalog: each set
    // read from an index of those rows alone rather than from one of every variant or publication
    // (1,000,000 products none of which passes: "price_missing" 487 ms before, 167 ms after;
    // "unmanaged" 631 and 158 ms). The filters name these indexes.
    {"idx_product_variants_missing_price", "product_variants", "product_id",
     "sale_price IS NULL OR sale_price <= 0"},
    {"idx_product_variants_negative_stock", "product_variants", "product_id", "stock_quantity < 0"},
    {"idx_product_marketplace_syncs_unmanaged", "product_marketplace_syncs", "product_id",
     "is_managed = 0"},
}};

bool every_index_exists(SQLite::Database& db) {
  SQLite::Statement exists(db,
                           "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = ?1");
  for (const WorkloadIndex& index : kIndexes) {
    exists.reset();
    exists.bind(1, std::string(index.name));
    exists.executeStep();
    if (exists.getColumn(0).getInt() == 0) return false;
  }
  return true;
}

}  // namespace

std::span<const WorkloadIndex> workload_indexes() { return kIndexes; }

void create_workload_indexes(SQLite::Database& db) {
  if (every_index_exists(db)) return;
  SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
  // Names, tables and columns are the fixed texts above, never outside values.
  for (const WorkloadIndex& index : kIndexes) {
    db.exec(fmt::format("CREATE INDEX IF NOT EXISTS {} ON {} ({}){}{}", index.name, index.table,
                        index.columns, index.where.empty() ? "" : " WHERE ", index.where));
  }
  transaction.commit();
}

}  // namespace kalvento::core::database
