// The health panel's reading of a feed source's report: the summary, the readiness box, the
// numbered fix plan and where each button leads. All numbers are written in Turkish form.
import { formatCount } from "../../lib/numberFormat";
import type { XmlSourceHealthCatalogIssue, XmlSourceHealthReport } from "../../lib/records/feedSources";

/** Where a button of the panel leads; the panel closes before it acts. */
export type HealthAction =
  | { kind: "catalog" }
  | { kind: "products"; issue: string | null }
  | { kind: "import" }
  | { kind: "price-stock" }
  | { kind: "marketplace-mapping"; mapping: "category" | "brand"; sourceValue: string };

export type HealthTone = "good" | "warn" | "bad";

const CATALOG: HealthAction = { kind: "catalog" };
const IMPORT: HealthAction = { kind: "import" };
const PRICE_STOCK: HealthAction = { kind: "price-stock" };
const products = (issue: string | null): HealthAction => ({ kind: "products", issue });

/**
 * A catalog issue's button: the catalog step while its products lack their local link, else the
 * catalog mapping screen at the value, where its local entry gets its Trendyol counterpart.
 */
export function catalogIssueAction(
  mapping: "category" | "brand",
  issue: XmlSourceHealthCatalogIssue,
): HealthAction {
  if (issue.missing_link === "marketplace") {
    return { kind: "marketplace-mapping", mapping, sourceValue: issue.source_value };
  }
  return CATALOG;
}

const awaitingMarketplace = (issues: readonly XmlSourceHealthCatalogIssue[]) =>
  issues.filter((issue) => issue.missing_link === "marketplace");

const awaitingCatalogStep = (issues: readonly XmlSourceHealthCatalogIssue[]) =>
  issues.some((issue) => issue.missing_link === "local");

/** The pool filter that shows the report's product data gaps, the first kind that has any. */
export function dataFilter(report: XmlSourceHealthReport): string {
  if (report.image_missing_count > 0) return "image_missing";
  if (report.price_missing_count > 0) return "price_missing";
  if (report.stock_missing_count > 0) return "stock_problem";
  if (report.barcode_missing_count > 0) return "barcode_missing";
  return "catalog_pending";
}

const ISSUE_TYPES = new Map([
  ["category", { label: "Kategori", filter: "category_missing" }],
  ["brand", { label: "Marka", filter: "brand_missing" }],
  ["image", { label: "Görsel", filter: "image_missing" }],
  ["price", { label: "Fiyat", filter: "price_missing" }],
  ["barcode", { label: "Barkod", filter: "barcode_missing" }],
]);

export function issueTypeFilter(issueType: string): string {
  return ISSUE_TYPES.get(issueType)?.filter ?? "catalog_pending";
}

export function issueTypeLabel(issueType: string): string {
  return ISSUE_TYPES.get(issueType)?.label ?? "Kontrol";
}

/** A product issue's button: its catalog link for category and brand, the pool for the rest. */
export function productIssueButton(issueType: string): { label: string; action: HealthAction } {
  if (issueType === "category" || issueType === "brand") {
    return { label: "Katalog eşleştirmeyi aç", action: CATALOG };
  }
  return { label: "Ürün havuzunda düzelt", action: products(issueTypeFilter(issueType)) };
}

export function severityTone(severity: string): HealthTone {
  if (severity.includes("Kesin")) return "good";
  if (severity.includes("Emin")) return "warn";
  return "bad";
}

function countedParts(parts: ReadonlyArray<readonly [number, string]>): string {
  return parts
    .filter(([count]) => count > 0)
    .map(([count, word]) => `${formatCount(count)} ${word}`)
    .join(", ");
}

export interface ReportSummary {
  title: string;
  description: string;
  button: string;
  action: HealthAction;
  tone: HealthTone;
}

/** "Rapor özeti": the first rule that holds. Missing barcodes do not change it. */
export function reportSummary(report: XmlSourceHealthReport): ReportSummary {
  if (report.product_count === 0) {
    return {
      title: "Henüz ürün aktarımı yapılmamış",
      description:
        "Bu XML kaynağı için ürün havuzunda kayıt yok. Önce şablonu onaylayıp içe aktarım çalıştırılmalı.",
      button: "İçe aktarımı başlat",
      action: IMPORT,
      tone: "warn",
    };
  }
  if (report.category_missing_count > 0) {
    return {
      title: "Hazırlığı kategori bağlantıları durduruyor",
      description: `${formatCount(report.category_missing_count)} ürünün local kategori ID bağlantısı yok. Katalog ekranında her kategori onaylı görünüyorsa bile ürün kayıtlarına bu bağlantı yazılmamış olabilir; ilgili ürünleri filtreleyip hangi kategori metninin sorun çıkardığını kontrol edin.`,
      button: "Kategori eksik ürünleri aç",
      action: products("category_missing"),
      tone: "bad",
    };
  }
  if (report.brand_missing_count > 0) {
    return {
      title: "Hazırlığı marka bağlantıları durduruyor",
      description: `${formatCount(report.brand_missing_count)} ürünün local marka ID bağlantısı yok. Marka eşleştirme onayları tamamlandıysa tekrar içe aktarım çalıştırarak ürün kayıtlarına bağlantının yazıldığını doğrulayın.`,
      button: "Marka eksik ürünleri aç",
      action: products("brand_missing"),
      tone: "bad",
    };
  }
  if (report.catalog_pending_count > 0) {
    return {
      title: "Katalog bağlantısı ürün seviyesinde eksik",
      description: `${formatCount(report.catalog_pending_count)} ürün katalog açısından hazır değil. Kategori ve marka sayıları normal görünüyorsa örnek problemli ürünlerden ürün kartını kontrol edin.`,
      button: "Bekleyen ürünleri aç",
      action: products("catalog_pending"),
      tone: "warn",
    };
  }
  const gaps = countedParts([
    [report.image_missing_count, "görsel"],
    [report.price_missing_count, "fiyat"],
    [report.stock_missing_count, "stok"],
  ]);
  if (gaps !== "") {
    return {
      title: "Katalog hazır, ürün verisi eksikleri var",
      description: `Kategori ve marka bağlantıları hazır görünüyor; ancak ${gaps} eksik. Bu eksikler pazaryeri gönderim hazırlığında ürünleri bloke edebilir.`,
      button: "Ürün havuzunda düzelt",
      action: products(dataFilter(report)),
      tone: "warn",
    };
  }
  return {
    title: "XML kaynağı sağlıklı görünüyor",
    description:
      "Kategori, marka ve temel ürün verileri hazır. Bundan sonra fiyat/stok kontrolü veya yeniden içe aktarım güvenle çalıştırılabilir.",
    button: "Fiyat/Stok değişimleri",
    action: PRICE_STOCK,
    tone: "good",
  };
}

export interface ReadinessBox {
  needsFixing: boolean;
  title: string;
  text: string;
  catalogButton: string;
}

export function readinessBox(report: XmlSourceHealthReport): ReadinessBox {
  if (report.catalog_pending_count === 0) {
    return {
      needsFixing: false,
      title: "Aktarım yapısı hazır görünüyor",
      text: "Bu XML kaynağındaki ürünlerde kategori ve marka eşleşmeleri ürün kayıtlarıyla uyumlu. İstersen tekrar içe aktarım veya fiyat/stok kontrolü çalıştırabilirsin.",
      catalogButton: "Katalogu kontrol et",
    };
  }
  return {
    needsFixing: true,
    title: "Düzeltme gerekiyor",
    text: `${formatCount(report.catalog_pending_count)} ürün katalog açısından hazır değil. Önce düzeltme planındaki aksiyonları tamamla; sonra kaynak kartındaki hazır sayısını tekrar kontrol et.`,
    catalogButton: "Katalog eşleştirmeyi aç",
  };
}

export interface FixStep {
  title: string;
  description: string;
  detail: string;
  button: string;
  action: HealthAction;
  tone: HealthTone;
}

/**
 * "Düzeltme planı": each step only when its condition holds, or the one healthy step. A category
 * or brand text the catalog step has settled (every product linked) asks only for its Trendyol
 * mapping, on the catalog mapping screen; the catalog step is offered only for what it can still
 * decide.
 */
export function fixPlan(report: XmlSourceHealthReport): FixStep[] {
  const steps: FixStep[] = [];
  if (report.category_missing_count > 0 || awaitingCatalogStep(report.unmatched_categories)) {
    steps.push({
      title: "Kategori eşleşmelerini tamamla",
      description:
        "XML kategorileri Kalvento kategori ağacına bağlanmadan ürünler pazaryerine sağlıklı hazırlanamaz.",
      detail: `${formatCount(report.category_missing_count)} ürün kategori kontrolü bekliyor.`,
      button: "Kategori eşleştirmeyi aç",
      action: CATALOG,
      tone: report.category_missing_count > 0 ? "bad" : "warn",
    });
  }
  const categoryMappings = awaitingMarketplace(report.unmatched_categories);
  if (categoryMappings.length > 0) {
    steps.push({
      title: "Trendyol kategori eşleştirmelerini tamamla",
      description:
        "Ürünler Kalvento kategorilerine bağlı; pazaryerine gönderim için her kategorinin Trendyol karşılığı seçilmeli.",
      detail: `${formatCount(categoryMappings.length)} kategori değeri Trendyol eşleştirmesi bekliyor.`,
      button: "Katalog Eşleştirme'yi aç",
      action: catalogIssueAction("category", categoryMappings[0]),
      tone: "warn",
    });
  }
  if (report.brand_missing_count > 0 || awaitingCatalogStep(report.unmatched_brands)) {
    steps.push({
      title: "Marka eşleşmelerini tamamla",
      description:
        "Marka karşılığı bulunmayan ürünler mevcut markaya bağlanmalı veya yeni marka olarak onaylanmalı.",
      detail: `${formatCount(report.brand_missing_count)} ürün marka kontrolü bekliyor.`,
      button: "Marka eşleştirmeyi aç",
      action: CATALOG,
      tone: report.brand_missing_count > 0 ? "bad" : "warn",
    });
  }
  const brandMappings = awaitingMarketplace(report.unmatched_brands);
  if (brandMappings.length > 0) {
    steps.push({
      title: "Trendyol marka eşleştirmelerini tamamla",
      description:
        "Ürünler Kalvento markalarına bağlı; pazaryerine gönderim için her markanın Trendyol karşılığı seçilmeli.",
      detail: `${formatCount(brandMappings.length)} marka değeri Trendyol eşleştirmesi bekliyor.`,
      button: "Katalog Eşleştirme'yi aç",
      action: catalogIssueAction("brand", brandMappings[0]),
      tone: "warn",
    });
  }
  const dataGaps = countedParts([
    [report.image_missing_count, "görsel"],
    [report.price_missing_count, "fiyat"],
    [report.stock_missing_count, "stok"],
    [report.barcode_missing_count, "barkod"],
  ]);
  if (dataGaps !== "") {
    steps.push({
      title: "Ürün havuzundaki eksik verileri düzelt",
      description:
        "Kategori ve marka dışında kalan eksikler ürün kartı veya varyant seviyesinde tamamlanmalı.",
      detail: dataGaps,
      button: "Ürün havuzunda göster",
      action: products(dataFilter(report)),
      tone: "warn",
    });
  }
  if (report.catalog_pending_count > 0) {
    steps.push({
      title: "Düzeltmelerden sonra tekrar kontrol et",
      description:
        "Eşleştirme ve ürün verisi düzeltmeleri tamamlandıktan sonra kaynağı tekrar içe aktararak raporu yenileyin.",
      detail: `${formatCount(report.catalog_pending_count)} ürün henüz katalog açısından hazır değil.`,
      button: "Tekrar içe aktar",
      action: IMPORT,
      tone: "warn",
    });
  }
  if (steps.length > 0) return steps;
  return [
    {
      title: "Kaynak sağlıklı",
      description: "Kategori, marka ve temel ürün verileri bu XML kaynağı için hazır görünüyor.",
      detail: "İsterseniz fiyat/stok değişimlerini kontrol ederek operasyonu sürdürebilirsiniz.",
      button: "Fiyat/Stok değişimleri",
      action: PRICE_STOCK,
      tone: "good",
    },
  ];
}

/** Each column lists this many catalog issues; its header counts them all. */
export const CATALOG_ISSUE_LIMIT = 8;
