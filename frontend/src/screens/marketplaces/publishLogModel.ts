// How the log tab reads a product's last publication: whether it needs the user or still waits
// for the marketplace, and the issue cards read out of the marketplace's answer, each with the
// advice and the action that fix it. Keywords are looked for in the folded text.
import { foldSearchText } from "../../lib/text";
import type { MarketplacePublishSyncDto } from "../../lib/records/publishing";
import { containsAny, fixTargetLabel, fixTargetOf } from "./readinessHelpers";

type PublishRow = Pick<
  MarketplacePublishSyncDto,
  "last_publish_status" | "last_publish_batch_id" | "last_publish_batch_status" | "last_publish_message"
>;

const batchStatusOf = (row: PublishRow) => (row.last_publish_batch_status ?? "").toUpperCase();

const FINISHED_BATCH_STATUSES = ["COMPLETED", "SUCCESS", "FAILED"];

/**
 * A failed send or batch, or an answer that speaks of an error. A send the marketplace took
 * needs nothing: its answer names its zero "hatalı" lines too.
 */
export function needsAction(row: PublishRow): boolean {
  return (
    row.last_publish_status === "failed" ||
    batchStatusOf(row) === "FAILED" ||
    (row.last_publish_status !== "success" &&
      containsAny(row.last_publish_message ?? "", ["hata", "error"]))
  );
}

export function isAwaitingResult(row: PublishRow): boolean {
  if (row.last_publish_status === "pending" || row.last_publish_status === "submitted") return true;
  return Boolean(row.last_publish_batch_id) && !FINISHED_BATCH_STATUSES.includes(batchStatusOf(row));
}

/** The row's own rule for the batch card: a batch whose outcome is not settled yet. */
export function isRowAwaiting(row: PublishRow): boolean {
  return (
    Boolean(row.last_publish_batch_id) &&
    row.last_publish_status !== "success" &&
    row.last_publish_status !== "failed" &&
    !FINISHED_BATCH_STATUSES.includes(batchStatusOf(row))
  );
}

export const PUBLISH_LOG_FILTERS: ReadonlyArray<[string, string]> = [
  ["all", "Tüm gönderimler"],
  ["action_required", "Aksiyon gerekiyor"],
  ["waiting", "Bekleyen / kontrol edilecek"],
  ["success", "Başarılı"],
  ["failed", "Hatalı"],
];

export function matchesPublishLogFilter(row: PublishRow, filter: string): boolean {
  switch (filter) {
    case "action_required":
      return needsAction(row);
    case "waiting":
      return isAwaitingResult(row);
    case "success":
      return row.last_publish_status === "success";
    case "failed":
      return row.last_publish_status === "failed" || batchStatusOf(row) === "FAILED";
    default:
      return true;
  }
}

const ERROR_FIELDS: ReadonlyArray<[readonly string[], string]> = [
  [["barkod", "barcode", "gtin", "ean"], "Barkod / GTIN"],
  [["sku", "stockcode", "stokkodu"], "SKU / Stok kodu"],
  [["kategori", "category"], "Kategori"],
  [["attribute", "ozellik", "secenek"], "Özellik / Seçenek"],
  [["marka", "brand"], "Marka"],
  [["fiyat", "price"], "Fiyat"],
  [["stok", "stock", "quantity"], "Stok"],
  [["kdv", "tax", "vat"], "KDV"],
  [["gorsel", "image", "resim", "photo"], "Görsel"],
];

/** The field a marketplace error speaks of; a category error about attributes is its own field. */
export function publishErrorField(text: string): string {
  const field = ERROR_FIELDS.find(([keywords]) => containsAny(text, keywords))?.[1];
  if (field === "Kategori" && containsAny(text, ["attribute", "ozellik"])) return "Kategori özelliği";
  return field ?? "Pazaryeri hatası";
}

const ATTRIBUTE_ADVICE =
  "Kategoriye bağlı zorunlu Trendyol özelliklerini ve seçenek değerlerini Katalog Eşleştirme ekranından tamamlayın.";

const ERROR_ADVICE = new Map([
  [
    "Barkod / GTIN",
    "Ürün varyantındaki barkod değerini kontrol edin; Trendyol için benzersiz ve geçerli barkod kullanılmalı.",
  ],
  [
    "SKU / Stok kodu",
    "Varyant SKU/stok kodunu ürün havuzunda düzeltin ve aynı ürünü tekrar gönderim kuyruğuna alın.",
  ],
  [
    "Kategori",
    "Kategori eşleştirmesini Trendyol ana kategori ağacındaki en uç kategoriyle yeniden eşleştirin.",
  ],
  ["Kategori özelliği", ATTRIBUTE_ADVICE],
  ["Özellik / Seçenek", ATTRIBUTE_ADVICE],
  [
    "Marka",
    "Markayı Trendyol marka veritabanındaki karşılığıyla eşleştirin veya geçerli marka kaydını seçin.",
  ],
  ["Fiyat", "Satış fiyatını, para birimini ve minimum fiyat politikasını kontrol edin."],
  ["Stok", "Varyant stok değerini ve stok güvenlik payını kontrol edin."],
  ["KDV", "KDV oranını Trendyol’un kabul ettiği oranlardan biriyle güncelleyin."],
  [
    "Görsel",
    "Ürün görsel URL’lerinin erişilebilir olduğundan ve Trendyol görsel kurallarına uyduğundan emin olun.",
  ],
]);

export function publishErrorAdvice(text: string): string {
  return (
    ERROR_ADVICE.get(publishErrorField(text)) ??
    "Trendyol hata mesajını ürün kartındaki alanlarla karşılaştırıp ilgili alanı düzeltin, sonra ürünü tekrar kuyruğa alın."
  );
}

export type IssueTone = "summary" | "pending" | "failed" | "success";

export function publishErrorTone(text: string): IssueTone {
  if (containsAny(text, ["success", "basarili"])) return "success";
  if (containsAny(text, ["pending", "progress", "bekliyor"])) return "pending";
  return "failed";
}

export type IssueActionKind = "none" | "recheck" | "catalog" | "product";

export function issueActionKind(field: string): IssueActionKind {
  return fixTargetOf(field) === "catalog" ? "catalog" : "product";
}

export interface IssueCard {
  field: string;
  problem: string;
  action: string;
  identifier: string;
  tone: IssueTone;
  action_kind: IssueActionKind;
}

export function issueActionLabel(card: IssueCard): string {
  return card.action_kind === "recheck" ? "Batch Kontrol Et" : fixTargetLabel(card.field);
}

// A key is a run of letters, Turkish ones included, directly before "="; a value runs lazily to
// the next ", " that a key and "=" follow, or to the end.
const RESULT_PAIR = /([A-Za-zÇĞİÖŞÜçğıöşü]+)=(.*?)(?=,\s*[A-Za-zÇĞİÖŞÜçğıöşü]+=|$)/gs;

/** The key=value pairs of a line result; keys lower-cased by Turkish rules, the last one wins. */
export function parseResultPairs(text: string): Map<string, string> {
  const pairs = new Map<string, string>();
  for (const [, key, value] of text.matchAll(RESULT_PAIR)) {
    pairs.set(key.trim().toLocaleLowerCase("tr-TR"), value.trim());
  }
  return pairs;
}

/** A segment that only repeats the batch id or a success status. */
export function isPublishNoise(segment: string): boolean {
  const folded = foldSearchText(segment);
  return (
    folded.startsWith("batchrequestid") ||
    folded.startsWith("statussuccess") ||
    folded.startsWith("statuscompleted") ||
    folded === "success" ||
    folded === "completed"
  );
}

const SUMMARY_PREFIX = "Kalem özeti:";
const RESULT_PREFIX = "Kalem sonucu:";
const SHOWN_CARDS = 5;

function errorCard(problem: string, identifier: string): IssueCard {
  const field = publishErrorField(problem);
  return {
    field,
    problem,
    action: publishErrorAdvice(problem),
    identifier,
    tone: publishErrorTone(problem),
    action_kind: issueActionKind(field),
  };
}

/** A line's card; a line that only reports its success (no error, a success status) gives none. */
function lineResultCard(segment: string): IssueCard | null {
  const pairs = parseResultPairs(segment.slice(RESULT_PREFIX.length).trim());
  const problemKey = ["hata", "error", "durum", "status"].find((key) => pairs.has(key));
  const problem = problemKey === undefined ? segment : (pairs.get(problemKey) ?? "");
  if ((problemKey === "durum" || problemKey === "status") && isPublishNoise(problem)) return null;
  const identifier = [
    ["Barkod: ", pairs.get("barkod")],
    ["SKU: ", pairs.get("sku")],
    ["Kod: ", pairs.get("kod")],
  ]
    .filter(([, value]) => value)
    .map(([label, value]) => `${label}${value}`)
    .join(" · ");
  return errorCard(problem, identifier);
}

/** The issue cards of a marketplace answer, at most five; noise gives none. */
export function parsePublishMessage(message: string | null | undefined): IssueCard[] {
  if (!message) return [];
  const cards: IssueCard[] = [];
  for (const segment of message.split(";").map((part) => part.trim())) {
    if (segment === "") continue;
    if (segment.startsWith(SUMMARY_PREFIX)) {
      cards.push({
        field: "Batch özeti",
        problem: segment.slice(SUMMARY_PREFIX.length).trim(),
        action:
          "Hatalı kalemleri aşağıdaki ürün detaylarından kontrol edin; bekleyen kalemler için batch sonucunu tekrar kontrol edin.",
        identifier: "",
        tone: "summary",
        action_kind: "none",
      });
    } else if (segment.startsWith(RESULT_PREFIX)) {
      const card = lineResultCard(segment);
      if (card) cards.push(card);
    } else if (!isPublishNoise(segment)) {
      cards.push(errorCard(segment, ""));
    }
  }
  return cards.slice(0, SHOWN_CARDS);
}

const batchIdentifier = (row: PublishRow) =>
  row.last_publish_batch_id ? `Batch ID: ${row.last_publish_batch_id}` : "";

/**
 * A row's cards: the batch card while awaiting, the parsed ones, or one for a bare failure. A send
 * the marketplace took has none: its answer is the report of that success.
 */
export function publishIssueCards(row: PublishRow, awaiting: boolean): IssueCard[] {
  if (row.last_publish_status === "success" && !awaiting) return [];
  const parsed = parsePublishMessage(row.last_publish_message);
  if (awaiting) {
    const batchCard: IssueCard = {
      field: "Batch takibi",
      problem: "Trendyol batch sonucu henüz kesinleşmedi.",
      action: "Batch sonucunu tekrar kontrol ederek başarılı, bekleyen ve hatalı kalemleri netleştirin.",
      identifier: batchIdentifier(row),
      tone: "pending",
      action_kind: "recheck",
    };
    return [batchCard, ...parsed].slice(0, 6);
  }
  if (parsed.length > 0) return parsed;
  if (row.last_publish_status === "failed" || batchStatusOf(row) === "FAILED") {
    return [
      {
        field: "Pazaryeri hatası",
        problem:
          row.last_publish_message ||
          "Trendyol gönderimi başarısız oldu ancak detaylı hata mesajı dönmedi.",
        action:
          "Ürün kartını açıp kategori, marka, barkod, görsel, fiyat ve zorunlu attribute bilgilerini kontrol edin.",
        identifier: batchIdentifier(row),
        tone: "failed",
        action_kind: "product",
      },
    ];
  }
  return [];
}

/**
 * The rows the filter lets through, in the order read, and the summary tiles. "Gösterilen" counts
 * those rows; the other tiles count every row read, whatever the filter, and "Bekliyor" and
 * "Hatalı" go by the publish status alone, so they need not match the filters of the same words
 * (which also look at the batch).
 */
export function publishLogView(rows: readonly MarketplacePublishSyncDto[], filter: string) {
  const shown = rows.filter((row) => matchesPublishLogFilter(row, filter));
  const statusCount = (...statuses: string[]) =>
    rows.filter((row) => statuses.includes(row.last_publish_status ?? "")).length;
  return {
    shown,
    counts: {
      shown: shown.length,
      needsAction: rows.filter(needsAction).length,
      success: statusCount("success"),
      waiting: statusCount("pending", "submitted"),
      failed: statusCount("failed"),
    },
  };
}
