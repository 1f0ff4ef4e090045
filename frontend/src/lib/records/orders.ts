// Marketplace orders and their invoices as the orders screen reads them. The import's progress
// events carry `ImportProgress` (records/marketplaces).

/** What the import is asked for; every field may be left out. */
export interface MarketplaceOrderImportRequest {
  /** Orders fetched per account, 1 to 5000 (500 when left out). */
  limit?: number | null;
  /** The window in days, 1 to 90 (7 when left out). */
  days_back?: number | null;
  /** A marketplace order status; blank or "all" fetches every status. */
  status?: string | null;
}

export interface MarketplaceOrderImportResult {
  marketplace_count: number;
  order_count: number;
  item_count: number;
  message: string;
}

/** One of the newest orders of the overview. */
export interface OrderSummaryDto {
  id: number;
  marketplace_name: string;
  marketplace_order_id: string;
  order_number: string | null;
  status: string;
  /** "pending", "draft_created", "issued" or "submitted". */
  invoice_status: string;
  gross_total: number;
  currency: string;
  /** RFC 3339 UTC, or the marketplace's own text when it does not read as a time. */
  ordered_at: string | null;
  updated_at: string;
  item_count: number;
  matched_item_count: number;
  /** An invoice of the order came from the built-in test provider. */
  invoice_is_test: boolean;
  /** The order's link reads "submitted" but was only prepared: invoice submission not live. */
  invoice_link_prepared_locally: boolean;
}

/** One of the newest invoices of the overview. */
export interface InvoiceSummaryDto {
  id: number;
  order_id: number;
  marketplace_name: string;
  marketplace_order_id: string;
  provider_code: string | null;
  invoice_type: string;
  invoice_number: string | null;
  /** "draft", then the provider's status ("issued" for the built-in test provider). */
  status: string;
  /** null or "not_submitted", "submitted" or "failed". */
  marketplace_submission_status: string | null;
  issued_at: string | null;
  updated_at: string;
  /** Issued by the built-in test provider: no official document. */
  is_test: boolean;
  /** "submitted" with a locally made result: the link was prepared, nothing was sent. */
  link_prepared_locally: boolean;
}

export interface OrdersInvoicesOverviewDto {
  order_count: number;
  pending_invoice_count: number;
  invoice_count: number;
  draft_invoice_count: number;
  pending_marketplace_submission_count: number;
  submitted_invoice_count: number;
  recent_orders: OrderSummaryDto[];
  recent_invoices: InvoiceSummaryDto[];
}

export interface MarketplaceOrderItemDto {
  id: number;
  product_id: number | null;
  variant_id: number | null;
  marketplace_line_id: string | null;
  sku: string | null;
  barcode: string | null;
  product_name: string;
  quantity: number;
  unit_price: number;
  tax_rate: number | null;
  tax_amount: number;
  line_total: number;
  matched_product_name: string | null;
  matched_variant_sku: string | null;
}

export interface MarketplaceOrderDetailDto {
  id: number;
  marketplace_name: string;
  marketplace_order_id: string;
  order_number: string | null;
  status: string;
  invoice_status: string;
  buyer_name: string | null;
  buyer_email: string | null;
  buyer_phone: string | null;
  shipping_address: string | null;
  billing_address: string | null;
  gross_total: number;
  tax_total: number;
  discount_total: number;
  currency: string;
  ordered_at: string | null;
  updated_at: string;
  items: MarketplaceOrderItemDto[];
  /** What stops an invoice draft for the order; empty when a draft can be made. */
  readiness_messages: string[];
}

export interface InvoiceDraftResultDto {
  invoice_id: number;
  order_id: number;
  status: string;
  message: string;
}

export interface InvoiceDraftBatchResultDto {
  created_count: number;
  skipped_count: number;
  message: string;
  drafts: InvoiceDraftResultDto[];
}

export interface InvoiceIssueResultDto {
  invoice_id: number;
  order_id: number;
  invoice_number: string;
  document_url: string;
  status: string;
  message: string;
}

export interface InvoiceIssueBatchResultDto {
  issued_count: number;
  skipped_count: number;
  message: string;
  invoices: InvoiceIssueResultDto[];
}

export interface InvoiceMarketplaceSubmissionResultDto {
  invoice_id: number;
  order_id: number;
  status: string;
  message: string;
  /** The adapter answered locally: the link was prepared, not sent. */
  link_prepared_locally: boolean;
}

export interface InvoiceMarketplaceSubmissionBatchResultDto {
  submitted_count: number;
  skipped_count: number;
  message: string;
  invoices: InvoiceMarketplaceSubmissionResultDto[];
}
