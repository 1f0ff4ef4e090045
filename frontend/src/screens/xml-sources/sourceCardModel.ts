// What a feed source card says: the sources the screen lists, the metrics over them, a source's
// recommended next action, its policy and check summaries and its catalog readiness. Counts
// inside sentences are written with Turkish digit grouping; counts shown as figures and inside
// the two summaries are plain.
import { formatDateTime } from "../../lib/dateFormat";
import { formatCount } from "../../lib/numberFormat";
import type { XmlSource } from "../../lib/records/feedSources";
import { jobStateLabel, priceStockPolicyLabel } from "../../lib/labels";
import { queuedWorkNote } from "../jobs";

const present = (text: string | null) => text !== null && text.trim() !== "";

/** The sources that are feeds: never the manual source or a source without address or file. */
export function listedSources(sources: readonly XmlSource[]): XmlSource[] {
  return sources.filter(
    (source) =>
      source.source_type !== "manual" && (present(source.source_url) || present(source.file_path)),
  );
}

export interface SourceMetrics {
  suppliers: number;
  active: number;
  total: number;
}

export function sourceMetrics(listed: readonly XmlSource[]): SourceMetrics {
  return {
    suppliers: new Set(listed.map((source) => source.supplier_id)).size,
    active: listed.filter((source) => source.is_active === 1).length,
    total: listed.length,
  };
}

export type ActionTone = "running" | "danger" | "warning" | "setup" | "ready";

/** What the action button does. */
export type SourceAction =
  | "follow-jobs"
  | "follow-queue"
  | "health"
  | "catalog"
  | "import"
  | "price-stock"
  | "check";

export interface RecommendedAction {
  tone: ActionTone;
  label: string;
  title: string;
  detail: string;
  actionLabel: string;
  action: SourceAction;
}

/**
 * The first rule that holds decides the source's state. An import reads as running only while one
 * runs; one that waits says who will run it.
 */
export function recommendedAction(source: XmlSource, isAutoJobWorkerEnabled: boolean): RecommendedAction {
  if (source.active_import_job_status === "running") {
    return {
      tone: "running",
      label: "Aktarım sürüyor",
      title: "İşlem devam ediyor",
      detail: "Bu kaynak için çalışan veya bekleyen aktarım işi var.",
      actionLabel: "İşlem durumunu takip et",
      action: "follow-jobs",
    };
  }
  if (source.active_import_job_count > 0) {
    return {
      tone: "warning",
      label: "Kuyrukta",
      title: "Aktarım kuyrukta bekliyor",
      detail: queuedWorkNote(isAutoJobWorkerEnabled),
      actionLabel: "Bekleyen işi göster",
      action: "follow-queue",
    };
  }
  if (
    source.last_import_status === "failed" ||
    source.last_import_failed_items > 0 ||
    source.failed_price_stock_changes > 0
  ) {
    return {
      tone: "danger",
      label: "Sorun var",
      title: "Sorunları incele",
      detail: "Son aktarım veya fiyat/stok kontrolünde hata kayıtları var.",
      actionLabel: "Sorunları İncele",
      action: "health",
    };
  }
  if (source.catalog_pending_count > 0) {
    return {
      tone: "warning",
      label: "Eşleştirme bekliyor",
      title: "Katalog hazırlığını tamamla",
      detail: `${formatCount(source.catalog_pending_count)} kategori, marka veya seçenek eşleşmesi onay bekliyor.`,
      actionLabel: "Eşleştirmeleri Tamamla",
      action: "catalog",
    };
  }
  if (source.product_count === 0) {
    return {
      tone: "setup",
      label: "Aktarıma hazır",
      title: "İlk ürün aktarımını başlat",
      detail: "Şablon hazırsa ürünler kontrollü aktarım ekranıyla içeri alınabilir.",
      actionLabel: "Ürünleri Aktar",
      action: "import",
    };
  }
  const changes = source.pending_price_stock_changes + source.queued_price_stock_changes;
  if (changes > 0) {
    return {
      tone: "warning",
      label: "Değişim var",
      title: "Fiyat/stok değişimlerini kontrol et",
      detail: `${formatCount(changes)} fiyat/stok değişimi işlem bekliyor.`,
      actionLabel: "Değişimleri Gör",
      action: "price-stock",
    };
  }
  return {
    tone: "ready",
    label: "Hazır",
    title: "Kaynak sağlıklı",
    detail: source.last_price_stock_checked_at
      ? `Son fiyat/stok kontrolü: ${formatDateTime(source.last_price_stock_checked_at)}`
      : "Aktarım ve eşleştirme durumu hazır görünüyor.",
    actionLabel: "Şimdi Kontrol Et",
    action: "check",
  };
}

/** "Eksik ürün politikası" of a card. */
export function policySummary(source: XmlSource): string {
  const auto =
    source.price_stock_check_enabled === 1
      ? ` / Otomatik: ${source.price_stock_check_interval_minutes} dk`
      : "";
  const priceStock = `Fiyat-stok: ${priceStockPolicyLabel(source.price_stock_update_policy)}${auto}`;
  if (source.missing_product_policy === "report_only") {
    return `Eksik ürün: sadece rapor / ${priceStock}`;
  }
  const actions = [
    source.missing_send_stock_zero === 1 ? "stok 0" : null,
    source.missing_auto_passive === 1 ? "pasife al" : null,
  ].filter((action) => action !== null);
  const acted = actions.length > 0 ? actions.join(" + ") : "rapor";
  return `Eksik ürün: ${source.missing_grace_days} gün sonra ${acted} / ${priceStock}`;
}

/** "Fiyat/Stok kontrolü" of a card. */
export function checkSummary(source: XmlSource): string {
  const parts: string[] = [];
  if (source.active_import_job_count > 0) {
    parts.push(
      `Kontrol: ${jobStateLabel(source.active_import_job_status)} (${source.active_import_job_count} job)`,
    );
  }
  parts.push(
    source.price_stock_check_enabled === 1
      ? `Son kontrol: ${formatDateTime(source.last_price_stock_checked_at)}`
      : "Son kontrol: otomatik kapalı",
  );
  const changes = [
    [source.pending_price_stock_changes, "bekleyen"],
    [source.queued_price_stock_changes, "kuyrukta"],
    [source.failed_price_stock_changes, "hatalı"],
  ] as const;
  const nonZero = changes.filter(([count]) => count > 0).map(([count, word]) => `${count} ${word}`);
  parts.push(`Fiyat/stok: ${nonZero.length > 0 ? nonZero.join(" / ") : "değişim yok"}`);
  if (source.last_price_stock_change_at) {
    parts.push(`Son değişim: ${formatDateTime(source.last_price_stock_change_at)}`);
  }
  return parts.join(" / ");
}

/** How far a source's products are linked to the local catalog. */
export interface CatalogReadiness {
  /** Products of the source. */
  all: number;
  ready: number;
  pending: number;
  categoriesMissing: number;
  brandsMissing: number;
  /** Whole percent of ready products, halves upwards; 0 without products. */
  percent: number;
}

export function catalogReadiness(source: XmlSource): CatalogReadiness {
  const all = source.product_count;
  const ready = source.catalog_ready_count;
  return {
    all,
    ready,
    pending: source.catalog_pending_count,
    categoriesMissing: Math.max(all - source.catalog_category_ready_count, 0),
    brandsMissing: Math.max(all - source.catalog_brand_ready_count, 0),
    // Whole-number arithmetic: a float product such as 0.145 × 100 can fall just below a half.
    percent: all > 0 ? Math.floor((200 * ready + all) / (2 * all)) : 0,
  };
}

/** The readiness panel's head line under "{r} / {a} ürün hazır". */
export function readinessHeadline(readiness: CatalogReadiness): string {
  if (readiness.pending > 0) return `${formatCount(readiness.pending)} ürün katalog onayı bekliyor`;
  if (readiness.all > 0) return "Bu XML kaynağı katalog eşleştirmesi için hazır";
  return "Henüz ürün aktarımı yapılmadı";
}

/** The next step of the readiness diagnosis, and the missing links it counts. */
export function readinessDiagnosis(readiness: CatalogReadiness): { nextStep: string; missing: string } {
  const { categoriesMissing: c, brandsMissing: b } = readiness;
  let nextStep = "Katalog onayı var ama ürün kayıtlarına bağlantı yazılmamış görünüyor.";
  if (c > 0 && b > 0) nextStep = "Önce kategori ve marka bağlantısı eksik ürünleri kontrol et.";
  else if (c > 0) nextStep = "Önce kategori bağlantısı eksik ürünleri kontrol et.";
  else if (b > 0) nextStep = "Önce marka bağlantısı eksik ürünleri kontrol et.";
  const missing = [
    c > 0 ? `${formatCount(c)} kategori bağlantısı eksik` : null,
    b > 0 ? `${formatCount(b)} marka bağlantısı eksik` : null,
  ]
    .filter((part) => part !== null)
    .join(" / ");
  return { nextStep, missing };
}

/** Whether a dashboard focus target points at the source's card. */
export function matchesFocus(target: string, source: XmlSource): boolean {
  if (target === "xml_catalog_pending") return source.catalog_pending_count > 0;
  if (target === "xml_ready_import") {
    return source.is_active === 1 && source.product_count === 0 && source.catalog_pending_count === 0;
  }
  return false;
}

export const SOURCE_LIST_TARGETS: ReadonlySet<string> = new Set([
  "xml_catalog_pending",
  "xml_ready_import",
  "xml_sources",
]);

/** The card a focus target opens: the first listed source it points at, if any. */
export function focusedSourceId(target: string, listed: readonly XmlSource[]): number | null {
  return listed.find((source) => matchesFocus(target, source))?.id ?? null;
}
