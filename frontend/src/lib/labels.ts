// Labels that more than one screen shows for the same back-end word.

/** The connection mode of the membership: "server" or anything else (local). */
export function syncModeLabel(mode: string | null | undefined): string {
  return mode === "server" ? "Sunucu modu" : "Yerel mod";
}

const JOB_TYPE_LABELS = new Map([
  ["import_xml", "XML Import"],
  ["publish_product", "Ürün Gönder"],
  ["sync_price_stock", "Fiyat/Stok"],
  ["check_marketplace_batch", "Batch Kontrol"],
  ["import_orders", "Pazaryeri Sipariş Import"],
  ["create_invoice_drafts", "Fatura Taslakları"],
  ["issue_draft_invoices", "Faturaları Belgeye Çevir"],
  ["submit_invoice_links", "Fatura Linklerini Pazaryerine Gönder"],
]);

export function jobTypeLabel(jobType: string): string {
  return JOB_TYPE_LABELS.get(jobType) ?? jobType;
}

export type JobStatusTone = "muted" | "active" | "success" | "danger";

// "completed" is the word of price and stock change rows, which share these labels with jobs.
const JOB_STATUSES = new Map<string, { label: string; tone: JobStatusTone }>([
  ["pending", { label: "Bekliyor", tone: "muted" }],
  ["running", { label: "Çalışıyor", tone: "active" }],
  ["success", { label: "Tamamlandı", tone: "success" }],
  ["completed", { label: "Tamamlandı", tone: "success" }],
  ["failed", { label: "Hatalı", tone: "danger" }],
]);

export function jobStatusLabel(status: string): string {
  return JOB_STATUSES.get(status)?.label ?? status;
}

export function jobStatusTone(status: string): JobStatusTone {
  return JOB_STATUSES.get(status)?.tone ?? "muted";
}

export function priceStockScopeLabel(scope: string): string {
  if (scope === "stock_only") return "sadece stok";
  if (scope === "price_stock") return "fiyat+stok";
  return scope;
}

// The lower-case words that the feed screens write inside their summaries for a job's or an
// import's state.
const JOB_STATE_WORDS = new Map([
  ["success", "tamamlandı"],
  ["completed", "tamamlandı"],
  ["failed", "hatalı"],
  ["running", "çalışıyor"],
  ["pending", "bekliyor"],
  ["queued", "kuyrukta"],
]);

export function jobStateLabel(status: string | null | undefined): string {
  if (status === null || status === undefined) return "-";
  return JOB_STATE_WORDS.get(status) ?? status;
}

/** A feed source's price and stock policy: anything but the two narrower ones sends both. */
export function priceStockPolicyLabel(policy: string | null | undefined): string {
  if (policy === "stock_only") return "sadece stok";
  if (policy === "report_only") return "sadece rapor";
  return "fiyat+stok";
}

const VARIANT_MODES = new Map([
  ["nested", "Varyant bağlamı"],
  ["grouped_rows", "Satır bazlı varyant"],
  ["auto", "Varyant adayı"],
  ["single", "Tekil ürün"],
]);

/** How a feed lays out its variants, as its analysis or its source names it. */
export function variantModeLabel(mode: string): string {
  return VARIANT_MODES.get(mode) ?? mode;
}
