import { ScanSearch } from "lucide-react";
import type { FormEvent } from "react";
import { type FeedSourceState, feedSourceStore } from "../../lib/state/feedSourceState";
import { useStoreState } from "../../lib/store";

const STEPS: ReadonlyArray<[string, string]> = [
  ["XML'i tara", "URL okunur, ürün yapısı ve alan adayları çıkarılır."],
  ["Ürün simülasyonunu kontrol et", "İlk ürünler gerçek ürün kartı gibi gösterilir."],
  ["Katalog eşleşmelerini onayla", "Kategori, marka ve seçenekler sırayla netleştirilir."],
  ["Ürün aktarımını başlat", "Aktarım ilerleme ekranında takip edilir."],
];

interface SourceSetupAreaProps {
  onSubmit: () => void;
}

/** The guide to a new feed's set-up beside the form that starts it with a scan of the feed. */
export function SourceSetupArea({ onSubmit }: SourceSetupAreaProps) {
  const { supplierName, supplierCode, sourceUrl, isAnalyzing } = useStoreState(feedSourceStore);
  const set = (patch: Partial<FeedSourceState>) => feedSourceStore.update(patch);
  const canSubmit = supplierName.trim() !== "" && sourceUrl.trim() !== "" && !isAnalyzing;
  const submit = (event: FormEvent) => {
    event.preventDefault();
    onSubmit();
  };
  return (
    <section className="feed-setup" aria-label="Yeni XML kurulumu">
      <div className="panel feed-setup-guide">
        <span className="section-kicker">Yeni XML Kurulumu</span>
        <h2>XML bağlantısını ver, gerisini adım adım kontrol et.</h2>
        <p>
          Sistem ürün node'unu, görselleri, varyantları ve temel alanları tahmin eder. Sen sadece örnek
          ürün simülasyonunu kontrol edip kategori, marka ve seçenek eşleşmelerini onaylarsın.
        </p>
        <ol className="feed-setup-steps">
          {STEPS.map(([title, text], index) => (
            <li key={title}>
              <span className="feed-step-number">{index + 1}</span>
              <div>
                <strong>{title}</strong>
                <small>{text}</small>
              </div>
            </li>
          ))}
        </ol>
      </div>
      <form className="panel form-panel feed-setup-form" onSubmit={submit}>
        <div>
          <h2>XML Bilgileri</h2>
          <p className="feed-panel-lead">Başlamak için sadece tedarikçi adı ve XML URL yeterli.</p>
        </div>
        <div className="feed-setup-fields">
          <label>
            Tedarikçi adı
            <input
              required
              value={supplierName}
              placeholder="Örn. Deniz Tekstil, Anka Toptan"
              onChange={(event) => set({ supplierName: event.target.value })}
            />
            <small>Ürünlerin geldiği kaynak.</small>
          </label>
          <label>
            Tedarikçi kodu
            <input
              value={supplierCode}
              placeholder="İsteğe bağlı, örn. DNZ"
              onChange={(event) => set({ supplierCode: event.target.value })}
            />
            <small>Raporlarda kısa kod olarak görünür.</small>
          </label>
        </div>
        <label>
          XML URL
          <input
            required
            type="url"
            value={sourceUrl}
            placeholder="https://tedarikci.com/urunler.xml"
            onChange={(event) => set({ sourceUrl: event.target.value })}
          />
          <small>Tarama otomatik kayıt yapmaz; önce simülasyon ve eşleştirme ekranı açılır.</small>
        </label>
        <p className="feed-setup-note">
          Tarama sonrası ürünler hemen eklenmez. Şablonu sen onayladıktan sonra aktarım başlar.
        </p>
        <button type="submit" className="primary-action form-action" disabled={!canSubmit}>
          {isAnalyzing ? (
            <>
              <span className="button-spinner" aria-hidden="true" />
              XML taranıyor...
            </>
          ) : (
            <>
              <ScanSearch size={18} aria-hidden="true" />
              XML’i Tara ve Şablon Oluştur
            </>
          )}
        </button>
      </form>
    </section>
  );
}
