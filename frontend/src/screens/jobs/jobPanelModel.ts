// What the job panel shows of the job list: the two filters with their choices, the status strip,
// the first rows that pass the filters, and the texts of a row and of its details.
import { formatDateTime, parseTimestamp } from "../../lib/dateFormat";
import { parseJobPayload } from "../../lib/jobPayload";
import { priceStockScopeLabel } from "../../lib/labels";
import { batchStateLabel, publishStatusLabel } from "../../lib/publicationLabels";
import type { JobRecord } from "../../lib/records/jobs";

export const JOB_TYPE_FILTERS: ReadonlyArray<[string, string]> = [
  ["all", "Tüm işlemler"],
  ["import_xml", "XML Import"],
  ["sync_price_stock", "Fiyat/Stok"],
  ["check_marketplace_batch", "Batch Kontrol"],
  ["publish_product", "Ürün Gönder"],
  ["import_orders", "Sipariş Import"],
  ["create_invoice_drafts", "Fatura Taslakları"],
  ["issue_draft_invoices", "Faturaları Belgeye Çevir"],
  ["submit_invoice_links", "Fatura Linkleri"],
];

export const JOB_STATUS_FILTERS: ReadonlyArray<[string, string]> = [
  ["all", "Tüm durumlar"],
  ["pending", "Bekliyor"],
  ["running", "Çalışıyor"],
  ["success", "Tamamlandı"],
  ["failed", "Hatalı"],
];

/** The strip's four statuses with their captions, in the order shown. */
export const JOB_STATUS_STRIP: ReadonlyArray<[string, string]> = [
  ["pending", "Bekleyen"],
  ["running", "Çalışan"],
  ["success", "Tamamlanan"],
  ["failed", "Hatalı"],
];

/** The panel lists at most this many of the filtered jobs. */
export const SHOWN_JOB_ROWS = 12;

type Outcome = Pick<
  JobRecord,
  "status" | "publication_status" | "publication_batch_status" | "publication_message"
>;

type RunAndRefusal = Pick<JobRecord, "status" | "publication_status">;

/** The job ran, but the marketplace refused the product it handed over. */
const isRefusedByMarketplace = (job: RunAndRefusal) =>
  job.status === "success" && job.publication_status === "failed";

/** The status the panel shows and counts: a job whose product the marketplace refused failed. */
export const shownJobStatus = (job: RunAndRefusal) => (isRefusedByMarketplace(job) ? "failed" : job.status);

export function filterJobs(
  jobs: readonly JobRecord[],
  typeFilter: string,
  statusFilter: string,
): JobRecord[] {
  return jobs.filter(
    (job) =>
      (typeFilter === "all" || job.job_type === typeFilter) &&
      (statusFilter === "all" || shownJobStatus(job) === statusFilter),
  );
}

export function countByStatus(jobs: readonly JobRecord[], status: string): number {
  return jobs.filter((job) => shownJobStatus(job) === status).length;
}

/** The status filter that a request to look at the jobs sets: failures first, then running work. */
export function focusStatusFilter(jobs: readonly JobRecord[]): string {
  if (jobs.some((job) => shownJobStatus(job) === "failed")) return "failed";
  if (jobs.some((job) => job.status === "running")) return "running";
  return "all";
}

/** What the marketplace made of the job's product, as the details show it; none for other jobs. */
export function publicationOutcome(job: Outcome): { title: string; text: string } | null {
  if (!job.publication_status) return null;
  const batch = job.publication_batch_status ? ` · Batch: ${batchStateLabel(job.publication_batch_status)}` : "";
  return {
    title: `${publishStatusLabel(job.publication_status)}${batch}`,
    text: job.publication_message?.trim() || "Pazaryeri mesaj döndürmedi.",
  };
}

/** A row's last cell: the marketplace's refusal, the error, the next run, or the last change. */
export function jobDetailCell(job: JobRecord): { title: string; text: string } {
  if (isRefusedByMarketplace(job)) {
    return {
      title: "Pazaryeri reddetti",
      text: job.publication_message?.trim() || "Pazaryeri ret nedenini bildirmedi.",
    };
  }
  if (job.status === "success" && job.publication_status === "pending") {
    return { title: "Pazaryeri sonucu bekleniyor", text: publicationOutcome(job)!.title };
  }
  const title = job.error_message ? "Hata" : job.next_run_at ? "Planlandı" : "Son hareket";
  const text = job.next_run_at
    ? `Tekrar: ${formatDateTime(job.next_run_at)}`
    : (job.error_message ?? formatDateTime(job.updated_at));
  return { title, text };
}

/**
 * The message of a run that found no job due. Jobs planned for later (a batch check half a
 * minute after its send, a retry) are pending too: they are counted, with the time of the first.
 */
export function idleQueueMessage(jobs: readonly JobRecord[]): string {
  const planned = jobs.filter((job) => job.status === "pending");
  if (planned.length === 0) return "Bekleyen job yok.";
  const at = (job: JobRecord) =>
    (job.next_run_at ? parseTimestamp(job.next_run_at)?.getTime() : undefined) ?? Infinity;
  const first = planned.reduce((earliest, job) => (at(job) < at(earliest) ? job : earliest));
  const when = first.next_run_at ? `; ilki ${formatDateTime(first.next_run_at)} için planlı` : "";
  return `Şu an sırası gelen job yok. ${planned.length} job planlandı${when}.`;
}

export function jobLockText(job: Pick<JobRecord, "locked_at" | "locked_by">): string {
  if (!job.locked_at) return "-";
  return `${formatDateTime(job.locked_at)} / ${job.locked_by || "-"}`;
}

/** The details' pairs that only a price and stock payload carries. */
export function jobPayloadFacts(job: Pick<JobRecord, "payload">): Array<[string, string]> {
  const payload = parseJobPayload(job.payload);
  const facts: Array<[string, string]> = [];
  if (typeof payload?.scope === "string") {
    facts.push(["Kapsam", priceStockScopeLabel(payload.scope)]);
  }
  if (typeof payload?.force_stock_zero === "boolean") {
    facts.push([
      "Eksik ürün politikası",
      payload.force_stock_zero ? "Stok sıfırlama" : "Normal güncelleme",
    ]);
  }
  return facts;
}
