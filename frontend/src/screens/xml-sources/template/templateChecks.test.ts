import { describe, expect, it } from "vitest";
import type { XmlSampleField } from "../../../lib/records/feedTemplate";
import type { DraftMappingRow } from "./fieldAutoMapping";
import {
  canConfirmRow,
  rowDiagnostic,
  rowRepeatHint,
  translateFeedError,
  validateFieldTemplate,
} from "./templateChecks";

const row = (target: string, path: string, extra: Partial<DraftMappingRow> = {}): DraftMappingRow => ({
  source_field_path: path,
  target_field: target,
  default_value: "",
  is_required: false,
  confirmed: true,
  confidence_score: 90,
  confidence_status: "matched",
  ...extra,
});

describe("row notes", () => {
  it("stops an option row bound to a technical field", () => {
    const bound = row("option_1_value", "/Urunler/Urun/Varyant/Barkod");
    expect(rowDiagnostic(bound)).toBe(
      "Seçenek 1 barkod, SKU, stok, fiyat, desi veya ağırlık gibi teknik bir XML alanına bağlanamaz. Bu satırı silin ya da gerçek seçenek adı/değeri alanına bağlayın.",
    );
    expect(canConfirmRow(bound)).toBe(false);
    expect(rowDiagnostic(row("barcode", "/Urunler/Urun/Varyant/Barkod"))).toBeNull();
    expect(canConfirmRow(row("option_1_value", "/Urunler/Urun/Varyant/Renk"))).toBe(true);
  });

  it("confirms only rows with a field or a default", () => {
    expect(canConfirmRow(row("currency", " ", { default_value: " TRY " }))).toBe(true);
    expect(canConfirmRow(row("currency", "  ", { default_value: "  " }))).toBe(false);
  });

  const sample = (path: string, repeat_count: number): XmlSampleField => ({
    path,
    name: path.split("/").pop()!,
    value: "a",
    values: Array.from({ length: repeat_count }, (_, i) => String(i)),
    repeat_count,
  });

  it.each([
    ["image_url", "Tekrarlı görsel node'u: 3 görsel bulundu. İlk 5 benzersiz görsel ürün görsellerine otomatik dağıtılır."],
    ["option_2_value", "Tekrarlı seçenek node'u: 3 değer bulundu. Varyant bağlamında seçenek adı/değeri çiftleri olarak okunur."],
    ["description", "Tekrarlı node: 3 değer bulundu. Bu alan tekil ürün alanına bağlanırsa ilk değer kullanılır; tüm değerler simülasyonda kontrol edilir."],
  ])("hints at a repeated field for %s", (target, hint) => {
    const samples = [sample("/U/Urun/Alan", 3), sample("/U/Urun/Tek", 1)];
    expect(rowRepeatHint(row(target, "/U/Urun/Alan"), samples)).toBe(hint);
    expect(rowRepeatHint(row(target, "/U/Urun/Tek"), samples)).toBeNull();
    expect(rowRepeatHint(row(target, "/U/Urun/Yok"), samples)).toBeNull();
  });
});

describe("validateFieldTemplate", () => {
  it.each([
    ["no row with content", [row("name", "", { confirmed: false }), row("sku", " ")], "Kategori eşleştirmeye geçmek için en az bir alan eşleştirmesi veya varsayılan değer gerekli."],
    [
      "unconfirmed rows, named four at most",
      ["name", "sale_price", "stock_quantity", "barcode", "sku"].map((t) => row(t, `/U/${t}`, { confirmed: false })),
      "Ürün adı, Satış fiyatı, Stok, Barkod alanlarını onaylayın veya gereksizse silin. Boş kalan alanların eşleşmesi zorunlu değil.",
    ],
    [
      "a target used twice",
      [row("sku", "/U/StokKodu"), row("name", "/U/Ad"), row("sku", "/U/Model"), row("sku", "/U/Kod")],
      "Aynı Kalvento alanı birden fazla kez kullanılamaz: SKU. Fazla satırı silin veya hedef alanı değiştirin.",
    ],
  ])("refuses %s", (_, rows, message) => {
    expect(validateFieldTemplate(rows)).toBe(message);
  });

  it("lets empty unconfirmed rows stay and passes a clean template", () => {
    expect(validateFieldTemplate([row("name", "/U/Ad"), row("barcode", "", { confirmed: false })])).toBeNull();
  });
});

describe("translateFeedError", () => {
  it.each([
    [
      "no such column: catalog_brand_ready_count",
      "XML şablonu kaydedildi ancak katalog hazırlık sayaçları okunamadı. Bu genellikle açık kalan eski Kalvento penceresi veya eski veritabanı okuması nedeniyle olur. Açık Kalvento pencerelerini kapatıp uygulamayı yeniden başlatın; sorun devam ederse XML kaynağını tekrar analiz edin.",
    ],
    [
      "no column found for name: catalog_pending_count",
      "XML adımı devam edemedi çünkü veritabanından beklenen bir katalog hazırlık alanı okunamadı. Açık kalan eski uygulama kopyalarını kapatıp tekrar deneyin. Devam ederse bu XML kaynağını silip yeniden tarayın.",
    ],
    ["Bağlantı zaman aşımına uğradı.", "Bağlantı zaman aşımına uğradı."],
  ])("%s", (text, shown) => {
    expect(translateFeedError(text)).toBe(shown);
  });
});
