import { Download, Eye, RefreshCw } from "lucide-react";
import { useEffect } from "react";
import { formatCount } from "../../lib/numberFormat";
import type { ImportProgress } from "../../lib/records/marketplaces";
import type { ProductListItemDto } from "../../lib/records/products";
import { ImportResultPanel } from "./ImportResultPanel";
import type { MarketplacesState } from "./marketplacesState";
import {
  handleImportPublishedProducts,
  handleRefreshCounts,
  readCountsOnce,
} from "./publishedImportActions";

interface ImportTabProps {
  state: MarketplacesState;
  progress: ImportProgress | null;
  products: ProductListItemDto[];
}

/** The listings already live on Trendyol: their counts, the preview and import, the result. */
export function PublishedImportTab({ state, progress, products }: ImportTabProps) {
  useEffect(() => readCountsOnce(), []);
  const { counts, isCountsBusy, isImportBusy } = state;
  const shown = (value: number | undefined) => (value === undefined ? "-" : formatCount(value));
  return (
    <section className="panel published-import">
      <div>
        <h2>Yayındaki Ürünleri İçeri Al</h2>
        <p>
          Trendyol’daki mevcut ilanları silmeden ürün havuzuyla eşleştirin veya eksik ürünleri
          kontrollü içeri alın.
        </p>
      </div>

      <div className="import-counts">
        <CountTile label="Toplam" value={shown(counts?.total)} note="Onaylı ürün/varyant" />
        <CountTile label="Yayında" value={shown(counts?.on_sale)} note="Trendyol satışta" />
        <CountTile
          label="Satışa kapalı"
          value={shown(counts?.not_on_sale)}
          note="Onaylı ama satışta değil"
        />
        <button
          type="button"
          className="small-action neutral"
          disabled={isCountsBusy || isImportBusy}
          onClick={() => void handleRefreshCounts()}
        >
          <RefreshCw size={15} className={isCountsBusy ? "spin" : undefined} aria-hidden="true" />
          {isCountsBusy ? "Okunuyor" : "Sayıları Güncelle"}
        </button>
      </div>

      <div className="safe-import">
        <div>
          <span className="section-kicker">Güvenli içeri alma</span>
          <strong>Önce analiz et, sonra ürün havuzuna aktar.</strong>
          <p>
            Barkod/SKU eşleşen ilanlar mevcut ürünlere bağlanır. Eşleşmeyen ilanlar ister önizlemede
            manuel kontrol bekler, ister ürün havuzunda yeni kayıt olarak açılır.
          </p>
        </div>
        <div className="row-actions">
          <button
            type="button"
            className="primary-action secondary"
            disabled={isImportBusy}
            onClick={() => void handleImportPublishedProducts(false)}
          >
            <Eye size={18} aria-hidden="true" />
            Önizle
          </button>
          <button
            type="button"
            className="primary-action"
            disabled={isImportBusy}
            onClick={() => void handleImportPublishedProducts(true)}
          >
            <Download size={18} aria-hidden="true" />
            Ürünleri İçeri Al
          </button>
        </div>
      </div>

      {isImportBusy && <ImportProgressPanel progress={progress} />}

      {state.importResult ? (
        <ImportResultPanel state={state} result={state.importResult} products={products} />
      ) : (
        <div className="import-explainer">
          <strong>Bu adım ne yapar?</strong>
          <p>
            Trendyol ürünleri canlı API’den okunur. Sistem önce barkod, sonra SKU ile ürün
            havuzundaki varyantları arar. Eşleşenleri bağlar, eşleşmeyenleri önizlemede listeler
            veya onayla yeni ürün olarak içeri alır.
          </p>
        </div>
      )}
    </section>
  );
}

function CountTile({ label, value, note }: { label: string; value: string; note: string }) {
  return (
    <div className="count-tile">
      <span>{label}</span>
      <strong>{value}</strong>
      <small>{note}</small>
    </div>
  );
}

/** The running import's phase, message and bar. */
function ImportProgressPanel({ progress }: { progress: ImportProgress | null }) {
  const percent = progress?.percent ?? 0;
  return (
    <div className="import-progress" role="status" aria-label="Aktarım ilerlemesi">
      <strong>{progress?.phase === "process" ? "Ürünler aktarılıyor" : "Trendyol ürünleri okunuyor"}</strong>
      <p>
        {progress?.message ??
          "Sayfalar çekiliyor, barkod/SKU eşleşmeleri kontrol ediliyor ve sonuç raporu hazırlanıyor."}
      </p>
      <div
        className="import-progress-bar"
        role="progressbar"
        aria-valuemin={0}
        aria-valuemax={100}
        aria-valuenow={Math.round(percent)}
      >
        <span style={{ width: `${Math.min(Math.max(percent, 0), 100)}%` }} />
      </div>
      <small>
        {Math.round(percent)}% · {formatCount(progress?.current ?? 0)} /{" "}
        {formatCount(progress?.total ?? 0)}
      </small>
    </div>
  );
}
