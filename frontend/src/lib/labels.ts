// Labels that more than one screen shows for the same back-end word.
import { type JobPayload, parseJobPayload } from "./jobPayload";
import type { JobRecord } from "./records/jobs";

/** The database status word of `database_status` ("ready" once the profile's database answers). */
export function databaseStatusLabel(status: string): string {
  return status === "ready" ? "Veritabanı hazır" : status;
}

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

/** The tones of the shared status badge. */
export type StatusTone = "muted" | "pending" | "active" | "success" | "warning" | "danger";

// "completed" is the word of price and stock change rows, which share these labels with jobs.
const JOB_STATUSES = new Map<string, { label: string; tone: StatusTone }>([
  ["pending", { label: "Bekliyor", tone: "muted" }],
  ["running", { label: "Çalışıyor", tone: "active" }],
  ["success", { label: "Tamamlandı", tone: "success" }],
  ["completed", { label: "Tamamlandı", tone: "success" }],
  ["failed", { label: "Hatalı", tone: "danger" }],
]);

export function jobStatusLabel(status: string): string {
  return JOB_STATUSES.get(status)?.label ?? status;
}

export function jobStatusTone(status: string): StatusTone {
  return JOB_STATUSES.get(status)?.tone ?? "muted";
}

export function priceStockScopeLabel(scope: string): string {
  if (scope === "stock_only") return "sadece stok";
  if (scope === "price_stock") return "fiyat+stok";
  return scope;
}

type JobNames = Pick<
  JobRecord,
  | "job_type"
  | "payload"
  | "product_name"
  | "marketplace_name"
  | "xml_source_name"
  | "related_entity_type"
  | "related_entity_id"
>;

const numberField = (payload: JobPayload | null, key: string): number | null =>
  typeof payload?.[key] === "number" ? payload[key] : null;

/** What a job works on, from its payload's ids and the names the job list joined to them. */
export function jobTargetText(job: JobNames): string {
  const payload = parseJobPayload(job.payload);
  const productId = numberField(payload, "product_id");
  const marketplaceId = numberField(payload, "marketplace_id");
  if (productId !== null && marketplaceId !== null) {
    const parts = [
      job.product_name ? `Ürün: ${job.product_name}` : `Ürün #${productId}`,
      job.marketplace_name ? `Pazaryeri: ${job.marketplace_name}` : `Pazar #${marketplaceId}`,
    ];
    if (typeof payload?.scope === "string") {
      parts.push(`Kapsam: ${priceStockScopeLabel(payload.scope)}`);
    }
    return parts.join(" / ");
  }
  const sourceId = numberField(payload, "source_id");
  if (sourceId !== null) {
    return job.xml_source_name ? `XML: ${job.xml_source_name}` : `XML Kaynak #${sourceId}`;
  }
  if (job.related_entity_type && job.related_entity_id !== null) {
    return `${job.related_entity_type} #${job.related_entity_id}`;
  }
  return "-";
}

/** The job's target in a few words: the headline over `jobTargetText`. */
export function jobTargetTitle(job: JobNames): string {
  const payload = parseJobPayload(job.payload);
  if (job.job_type === "sync_price_stock" && payload) {
    const productId = numberField(payload, "product_id");
    const marketplaceId = numberField(payload, "marketplace_id");
    const product =
      job.product_name || (productId !== null ? `Ürün #${productId}` : "Ürün");
    const marketplace =
      job.marketplace_name || (marketplaceId !== null ? `Pazar #${marketplaceId}` : "Pazaryeri");
    return `${product} → ${marketplace}`;
  }
  if (job.job_type === "import_xml" && job.xml_source_name) return job.xml_source_name;
  return jobTargetText(job);
}

/** The answer of the order workflow's queueing as one line: the jobs in the order they run. */
export function workflowQueuedMessage(
  jobs: ReadonlyArray<Pick<JobRecord, "id" | "job_type" | "priority">>,
): string {
  if (jobs.length === 0) return "Sipariş/Fatura job kuyruğa alınamadı.";
  const list = [...jobs]
    .sort((a, b) => a.priority - b.priority || a.id - b.id)
    .map((job, index) => `${index + 1}. ${jobTypeLabel(job.job_type)} (#${job.id})`)
    .join(" → ");
  return `${jobs.length} Sipariş/Fatura job kuyruğa alındı: ${list}`;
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
