// Words and marks that every publication view shows alike: the product pool's cards, the
// marketplaces screen's log tab and the publication management screen.
import type { StatusTone } from "./labels";

const SHORT_CODES = new Map([
  ["trendyol", "TY"],
  ["hepsiburada", "HB"],
  ["ciceksepeti", "ÇS"],
  ["çiçeksepeti", "ÇS"],
  ["pazarama", "PZ"],
  ["amazon", "AZ"],
  ["eptt", "PTT"],
  ["ptt", "PTT"],
]);

/** The marketplace's badge: a known code's short mark, else its first three letters. */
export function marketplaceShortCode(code: string | null | undefined): string {
  const trimmed = (code ?? "").trim();
  return SHORT_CODES.get(trimmed.toLowerCase()) ?? trimmed.slice(0, 3).toUpperCase();
}

const PUBLISH_STATUSES = new Map<string, { label: string; tone: StatusTone }>([
  ["success", { label: "Başarılı", tone: "success" }],
  ["pending", { label: "Batch bekliyor", tone: "active" }],
  ["submitted", { label: "Gönderildi", tone: "active" }],
  ["failed", { label: "Hatalı", tone: "danger" }],
  // A listing that was on sale before the program knew it: linked by the listing import or by hand.
  ["matched", { label: "Eşleştirildi", tone: "muted" }],
  ["imported", { label: "İçe aktarıldı", tone: "muted" }],
  ["manual_matched", { label: "Elle eşleştirildi", tone: "muted" }],
]);

/** A publish status in words; an unknown word is shown as it is, an empty one as unknown. */
export function publishStatusLabel(status: string | null | undefined): string {
  if (!status) return "Bilinmiyor";
  return PUBLISH_STATUSES.get(status)?.label ?? status;
}

export function publishStatusClass(status: string | null | undefined): StatusTone {
  return PUBLISH_STATUSES.get(status ?? "")?.tone ?? "muted";
}

const PRICE_STOCK_STATUSES = new Map([
  ["success", "Başarılı"],
  ["failed", "Hatalı"],
  ["pending", "Batch bekliyor"],
  ["running", "Çalışıyor"],
  ["completed", "Tamamlandı"],
]);

// The batch states the marketplaces report, by their lower-cased word (Trendyol writes
// "COMPLETED", "IN_PROGRESS"); the words the program stores itself are among them.
const BATCH_STATUSES = new Map([
  ["success", "Başarılı"],
  ["failed", "Hatalı"],
  ["failure", "Hatalı"],
  ["error", "Hatalı"],
  ["pending", "Bekliyor"],
  ["waiting", "Bekliyor"],
  ["submitted", "Gönderildi"],
  ["queued", "Kuyrukta"],
  ["created", "Oluşturuldu"],
  ["running", "Çalışıyor"],
  ["in_progress", "İşleniyor"],
  ["processing", "İşleniyor"],
  ["completed", "Tamamlandı"],
  ["completed_with_errors", "Hatalarla tamamlandı"],
]);

/** A batch's state in words; a word of no known state is shown as the marketplace wrote it. */
export function batchStateLabel(status: string): string {
  return BATCH_STATUSES.get(status.trim().toLowerCase()) ?? status;
}

/** A price/stock status in words, as the publication management screen names them. */
export function priceStockStatusLabel(status: string): string {
  return PRICE_STOCK_STATUSES.get(status) ?? status;
}
