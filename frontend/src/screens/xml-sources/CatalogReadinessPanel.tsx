import { formatCount } from "../../lib/numberFormat";
import type { XmlSource } from "../../lib/records/feedSources";
import { catalogReadiness, readinessDiagnosis, readinessHeadline } from "./sourceCardModel";

interface CatalogReadinessPanelProps {
  source: XmlSource;
  /** "Sorunu Analiz Et" and "Katalog Onayla" are off while a feed is analysed or this one imported. */
  reviewDisabled: boolean;
  onHealth: () => void;
  onReviewCatalog: () => void;
  onProducts: (issue: string) => void;
}

/** How many of the source's products are linked to a local category and brand, and what to fix. */
export function CatalogReadinessPanel(props: CatalogReadinessPanelProps) {
  const { source, reviewDisabled, onHealth, onReviewCatalog, onProducts } = props;
  const readiness = catalogReadiness(source);
  const { all, ready, pending, categoriesMissing: c, brandsMissing: b } = readiness;
  const diagnosis = readinessDiagnosis(readiness);
  const figures: ReadonlyArray<[string, number, string]> = [
    ["Kategori eşleşti", source.catalog_category_ready_count, "Ürün kaydında local kategori ID var"],
    ["Marka eşleşti", source.catalog_brand_ready_count, "Ürün kaydında local marka ID var"],
    ["Onay bekleyen", pending, "Kategori veya marka bağlantısı eksik"],
  ];
  const issues: ReadonlyArray<[string, number, string, string]> = [
    [
      "Kategori kontrolü",
      c,
      c > 0
        ? `${formatCount(c)} ürünün kategori metni onaylı katalog kaydıyla eşleşmiyor.`
        : "Kategori eşleşmeleri ürün kayıtlarıyla uyumlu.",
      "category_missing",
    ],
    [
      "Marka kontrolü",
      b,
      b > 0
        ? `${formatCount(b)} ürünün marka metni onaylı marka kaydıyla eşleşmiyor.`
        : "Marka eşleşmeleri ürün kayıtlarıyla uyumlu.",
      "brand_missing",
    ],
    ["Bekleyen ürün", pending, "Eksik kalan ürünleri ürün havuzunda toplu kontrol et.", "catalog_pending"],
  ];
  return (
    <section className={pending > 0 ? "feed-readiness review" : "feed-readiness ready"}>
      <div className="feed-readiness-head">
        <div>
          <strong>Katalog eşleştirme durumu</strong>
          <span className="feed-readiness-ratio">
            {formatCount(ready)} / {formatCount(all)} ürün hazır
          </span>
          <small>{readinessHeadline(readiness)}</small>
        </div>
        <span className="feed-readiness-percent">{readiness.percent}%</span>
      </div>
      <div className="feed-readiness-bar" aria-hidden="true">
        <span style={{ width: `${readiness.percent}%` }} />
      </div>
      <dl className="feed-figure-row">
        {figures.map(([label, value, note]) => (
          <div key={label}>
            <dt>{label}</dt>
            <dd>{value}</dd>
            <small>{note}</small>
          </div>
        ))}
      </dl>
      {pending > 0 ? (
        <div className="feed-readiness-diagnosis">
          <strong>{diagnosis.nextStep}</strong>
          <p>
            Bu panel XML şablonundaki onay satırlarını değil, içe aktarılmış ürünlerin local kategori ve
            marka kayıtlarına gerçekten bağlanıp bağlanmadığını sayar.
          </p>
          {diagnosis.missing && <p className="feed-readiness-missing">{diagnosis.missing}</p>}
          <div className="feed-readiness-explain">
            <div>
              <strong>Bu sayılar neyi ölçüyor?</strong>
              <span>
                Ürün havuzundaki kategori ve marka metinleri onaylı katalog eşleşmeleriyle
                karşılaştırılıyor.
              </span>
            </div>
            <div className="row-actions">
              <button type="button" className="small-action" disabled={reviewDisabled} onClick={onHealth}>
                Sorunu Analiz Et
              </button>
              <button
                type="button"
                className="small-action primary-small"
                disabled={reviewDisabled}
                onClick={onReviewCatalog}
              >
                Katalog Onayla
              </button>
            </div>
          </div>
          <div className="feed-issue-buttons">
            {issues.map(([label, count, text, issue]) => (
              <button
                key={issue}
                type="button"
                className="feed-issue-button"
                disabled={count === 0}
                onClick={() => onProducts(issue)}
              >
                <span>{label}</span>
                <strong>{formatCount(count)}</strong>
                <small>{text}</small>
              </button>
            ))}
          </div>
          <p className="feed-readiness-note">
            Tüm katalog satırları onaylı görünmesine rağmen bu sayı düşükse, XML'den gelen kategori/marka
            metni ürün üzerinde farklı kaydedilmiş olabilir. Yukarıdaki kontrol butonları sorunlu ürünleri
            doğrudan açar.
          </p>
        </div>
      ) : (
        <div className="feed-readiness-done">
          <div>
            <strong>Katalog eşleştirmesi tamam</strong>
            <span>
              Bu XML kaynağındaki ürünlerde kategori ve marka eşleşmeleri ürün kayıtlarıyla uyumlu.
            </span>
          </div>
          <button type="button" className="small-action" onClick={onHealth}>
            Sağlık Raporu
          </button>
        </div>
      )}
    </section>
  );
}
