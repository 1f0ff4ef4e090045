// Records shaped like the back end's answers, for the product pool's tests.
import type { JobRecord } from "../src/lib/records/jobs";
import type {
  ProductListItemDto,
  ProductVariantDto,
  PublicationRecord,
} from "../src/lib/records/products";
import type { PoolFrame } from "../src/screens/products/poolState";

export function listItem(id: number, fields: Partial<ProductListItemDto> = {}): ProductListItemDto {
  return {
    id,
    supplier_name: "Tedarikçi",
    xml_source_name: "Kaynak",
    xml_source_id: 1,
    external_product_code: `P-${id}`,
    group_code: null,
    name: `Ürün ${id}`,
    description: null,
    brand: null,
    category_path: null,
    option_1_name: null,
    option_2_name: null,
    option_3_name: null,
    warranty_period_months: null,
    shipping_time_days: null,
    cargo_company: null,
    cargo_payment_type: null,
    product_condition: null,
    origin_country: null,
    gtin: null,
    status: "active",
    variant_count: 1,
    total_stock: 10,
    min_sale_price: 10,
    max_sale_price: 12,
    currency: "TRY",
    marketplace_sync_count: 0,
    marketplace_codes: null,
    marketplace_names: null,
    marketplace_last_statuses: null,
    marketplace_last_published_at: null,
    marketplace_sale_prices: null,
    marketplace_stock_quantities: null,
    marketplace_currencies: null,
    marketplace_listing_statuses: null,
    marketplace_managed_flags: null,
    marketplace_sale_closed_flags: null,
    marketplace_last_seen_at: null,
    last_seen_at: null,
    updated_at: "2025-03-07T05:04:00+00:00",
    ...fields,
  };
}

/** A list item published on one marketplace per entry: [code, price, stock, managed flag]. */
export function publishedItem(
  id: number,
  entries: Array<[string, string, string, string]>,
  fields: Partial<ProductListItemDto> = {},
): ProductListItemDto {
  const column = (i: number) => entries.map((entry) => entry[i]).join(",");
  return listItem(id, {
    marketplace_sync_count: entries.length,
    marketplace_codes: column(0),
    marketplace_names: entries.map(([code]) => code.toUpperCase()).join(","),
    marketplace_sale_prices: column(1),
    marketplace_stock_quantities: column(2),
    marketplace_managed_flags: column(3),
    marketplace_currencies: entries.map(() => "TRY").join(","),
    marketplace_listing_statuses: entries.map(() => "on_sale").join(","),
    ...fields,
  });
}

export function publication(
  id: number,
  fields: Partial<PublicationRecord> = {},
): PublicationRecord {
  return {
    id,
    product_id: 1,
    marketplace_id: id,
    marketplace_name: "Trendyol",
    marketplace_code: "trendyol",
    external_product_id: null,
    marketplace_sale_price: null,
    marketplace_stock_quantity: null,
    marketplace_currency: "TRY",
    marketplace_listing_status: null,
    marketplace_last_seen_at: null,
    is_managed: 1,
    sale_closed: false,
    management_note: null,
    management_updated_at: null,
    last_publish_status: null,
    last_publish_message: null,
    last_published_at: null,
    last_publish_batch_id: null,
    last_publish_batch_status: null,
    last_publish_batch_checked_at: null,
    last_price_stock_status: null,
    last_price_stock_message: null,
    last_price_stock_synced_at: null,
    last_price_stock_batch_id: null,
    last_price_stock_batch_status: null,
    last_price_stock_batch_checked_at: null,
    updated_at: "",
    ...fields,
  };
}

export function variant(id: number, fields: Partial<ProductVariantDto> = {}): ProductVariantDto {
  return {
    id,
    product_id: 1,
    external_variant_code: null,
    sku: null,
    barcode: null,
    option_1_name: null,
    option_1_value: null,
    option_2_name: null,
    option_2_value: null,
    option_3_name: null,
    option_3_value: null,
    purchase_price: null,
    sale_price: null,
    currency: "TRY",
    tax_rate: 20,
    stock_quantity: 0,
    weight: null,
    desi: null,
    status: "active",
    image_url: null,
    last_seen_at: null,
    updated_at: "2025-03-07T05:04:00+00:00",
    ...fields,
  };
}

export function job(id: number, payload: unknown, fields: Partial<JobRecord> = {}): JobRecord {
  return {
    id,
    job_type: "sync_price_stock",
    status: "pending",
    priority: 70,
    payload: typeof payload === "string" ? payload : JSON.stringify(payload),
    related_entity_type: "product",
    related_entity_id: null,
    attempt_count: 0,
    max_attempts: 3,
    next_run_at: null,
    locked_at: null,
    locked_by: null,
    error_message: null,
    product_name: null,
    marketplace_name: null,
    xml_source_name: null,
    created_at: `2025-03-07T05:${String(id).padStart(2, "0")}:00+00:00`,
    updated_at: "2025-03-07T05:04:00+00:00",
    publication_status: null,
    publication_batch_status: null,
    publication_message: null,
    ...fields,
  };
}

/** A frame that records what the pool asked of it. */
export function fakeFrame(products: ProductListItemDto[], readOnly = false) {
  const asked: string[] = [];
  let selected: number | null = null;
  const frame: PoolFrame = {
    products: () => products,
    isCatalogReadOnly: () => readOnly,
    refreshProducts: async () => {
      asked.push("refreshProducts");
    },
    refreshJobs: async () => {
      asked.push("refreshJobs");
    },
    selectProduct: async (productId) => {
      selected = productId;
      asked.push(`selectProduct ${productId}`);
    },
    selectedProductId: () => selected,
  };
  return { frame, asked };
}
