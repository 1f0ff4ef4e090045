// Which of the profile's jobs belong to the selected product's price/stock operations, and how
// each is described.
import { formatDateTime, parseTimestamp } from "../../lib/dateFormat";
import { parseJobPayload } from "../../lib/jobPayload";
import { priceStockScopeLabel } from "../../lib/labels";
import type { JobRecord } from "../../lib/records/jobs";

export type OperationsFilter = "all" | "pending" | "running" | "finished" | "failed";

export const OPERATIONS_FILTERS: ReadonlyArray<[OperationsFilter, string]> = [
  ["all", "Tümü"],
  ["pending", "Bekleyen"],
  ["running", "Çalışan"],
  ["finished", "Tamamlanan"],
  ["failed", "Hatalı"],
];

const SHOWN_JOBS = 8;

export function isProductPriceStockJob(job: JobRecord, selectedId: number | null): boolean {
  if (selectedId === null) return false;
  const payload = parseJobPayload(job.payload);
  if (!payload || typeof payload.product_id !== "number" || payload.product_id !== selectedId) {
    return false;
  }
  if (job.job_type === "sync_price_stock") return true;
  return job.job_type === "check_marketplace_batch" && payload.operation === "sync_price_stock";
}

const createdTime = (job: JobRecord) => parseTimestamp(job.created_at ?? "")?.getTime() ?? 0;

/** The product's eight newest price/stock jobs. */
export function productOperations(jobs: JobRecord[], selectedId: number | null): JobRecord[] {
  return jobs
    .filter((job) => isProductPriceStockJob(job, selectedId))
    .sort((a, b) => createdTime(b) - createdTime(a))
    .slice(0, SHOWN_JOBS);
}

export function operationsFilterOf(status: string): OperationsFilter | null {
  switch (status) {
    case "pending":
    case "running":
    case "failed":
      return status;
    case "success":
    case "completed":
      return "finished";
    default:
      return null;
  }
}

export function operationsCounts(jobs: JobRecord[]): Record<OperationsFilter, number> {
  const counts = { all: jobs.length, pending: 0, running: 0, finished: 0, failed: 0 };
  for (const job of jobs) {
    const filter = operationsFilterOf(job.status);
    if (filter) counts[filter] += 1;
  }
  return counts;
}

export function matchesOperationsFilter(job: JobRecord, filter: OperationsFilter): boolean {
  return filter === "all" || operationsFilterOf(job.status) === filter;
}

export function operationTitle(job: JobRecord): string {
  if (job.job_type === "check_marketplace_batch") return `#${job.id} Batch kontrol`;
  const scope = parseJobPayload(job.payload)?.scope;
  const scopeText =
    scope === undefined || scope === null ? "" : ` · ${priceStockScopeLabel(String(scope))}`;
  return `#${job.id} Fiyat/stok${scopeText}`;
}

export function operationMarketplaceLine(job: JobRecord): string {
  const marketplaceId = parseJobPayload(job.payload)?.marketplace_id;
  const name =
    job.marketplace_name ||
    (typeof marketplaceId === "number" ? `Pazar #${marketplaceId}` : "Pazaryeri");
  return `${name} · ${formatDateTime(job.created_at)}`;
}

export function operationDetail(job: JobRecord): string {
  if (job.error_message) return job.error_message;
  if (job.next_run_at) return `Sıradaki kontrol: ${formatDateTime(job.next_run_at)}`;
  return `Son hareket: ${formatDateTime(job.updated_at)}`;
}
