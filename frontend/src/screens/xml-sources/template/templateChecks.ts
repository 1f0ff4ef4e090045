// The notes under a row of the field step, the checks a template passes before it is saved, and the
// readable form of the error texts that the feed screens show.
import type { XmlSampleField } from "../../../lib/records/feedTemplate";
import type { DraftMappingRow } from "./fieldAutoMapping";
import { isTechnicalText } from "./fieldAutoMapping";
import { isImageTarget, isOptionTarget, targetLabel } from "./fieldTargets";

/** A row has content when it names a feed field or gives a default value. */
export function rowHasContent(row: Pick<DraftMappingRow, "source_field_path" | "default_value">): boolean {
  return row.source_field_path.trim() !== "" || row.default_value.trim() !== "";
}

/** What stops a row from being confirmed: an option bound to a code, price, stock or measure. */
export function rowDiagnostic(row: DraftMappingRow): string | null {
  if (!isOptionTarget(row.target_field) || !isTechnicalText(row.source_field_path)) return null;
  return `${targetLabel(row.target_field)} barkod, SKU, stok, fiyat, desi veya ağırlık gibi teknik bir XML alanına bağlanamaz. Bu satırı silin ya da gerçek seçenek adı/değeri alanına bağlayın.`;
}

/** A row can be confirmed when it has content and nothing stops it. */
export function canConfirmRow(row: DraftMappingRow): boolean {
  return rowHasContent(row) && rowDiagnostic(row) === null;
}

/** How a field that repeats inside one product is read, by the kind of its target. */
export function rowRepeatHint(
  row: DraftMappingRow,
  samples: readonly XmlSampleField[],
): string | null {
  const sample = samples.find((field) => field.path === row.source_field_path);
  if (!sample || sample.repeat_count <= 1) return null;
  const n = sample.repeat_count;
  if (isImageTarget(row.target_field)) {
    return `Tekrarlı görsel node'u: ${n} görsel bulundu. İlk 5 benzersiz görsel ürün görsellerine otomatik dağıtılır.`;
  }
  if (isOptionTarget(row.target_field)) {
    return `Tekrarlı seçenek node'u: ${n} değer bulundu. Varyant bağlamında seçenek adı/değeri çiftleri olarak okunur.`;
  }
  return `Tekrarlı node: ${n} değer bulundu. Bu alan tekil ürün alanına bağlanırsa ilk değer kullanılır; tüm değerler simülasyonda kontrol edilir.`;
}

/** The first reason the template may not be saved yet, or null when it may. */
export function validateFieldTemplate(rows: readonly DraftMappingRow[]): string | null {
  const filled = rows.filter(rowHasContent);
  if (filled.length === 0) {
    return "Kategori eşleştirmeye geçmek için en az bir alan eşleştirmesi veya varsayılan değer gerekli.";
  }
  const unconfirmed = filled.filter((row) => !row.confirmed);
  if (unconfirmed.length > 0) {
    const labels = unconfirmed.slice(0, 4).map((row) => targetLabel(row.target_field));
    return `${labels.join(", ")} alanlarını onaylayın veya gereksizse silin. Boş kalan alanların eşleşmesi zorunlu değil.`;
  }
  const seen = new Set<string>();
  const repeated: string[] = [];
  for (const { target_field: target } of filled) {
    if (seen.has(target) && !repeated.includes(target)) repeated.push(target);
    seen.add(target);
  }
  if (repeated.length > 0) {
    return `Aynı Kalvento alanı birden fazla kez kullanılamaz: ${repeated.map(targetLabel).join(", ")}. Fazla satırı silin veya hedef alanı değiştirin.`;
  }
  return null;
}

/** Error texts that name a database column get a sentence the user can act on. */
export function translateFeedError(text: string): string {
  if (text.includes("catalog_category_ready_count") || text.includes("catalog_brand_ready_count")) {
    return "XML şablonu kaydedildi ancak katalog hazırlık sayaçları okunamadı. Bu genellikle açık kalan eski Kalvento penceresi veya eski veritabanı okuması nedeniyle olur. Açık Kalvento pencerelerini kapatıp uygulamayı yeniden başlatın; sorun devam ederse XML kaynağını tekrar analiz edin.";
  }
  if (text.includes("no column found for name")) {
    return "XML adımı devam edemedi çünkü veritabanından beklenen bir katalog hazırlık alanı okunamadı. Açık kalan eski uygulama kopyalarını kapatıp tekrar deneyin. Devam ederse bu XML kaynağını silip yeniden tarayın.";
  }
  return text;
}
