import { formatCount } from "../../lib/numberFormat";
import type { ProductListItemDto } from "../../lib/records/products";
import type { MarketplacesState } from "./marketplacesState";
import { MessageLine } from "../../components/MessageLine";
import {
  handleCandidateChange,
  handleChooseVariant,
  handleSaveManualMatch,
} from "./publishedImportActions";
import {
  candidateHint,
  candidateProductId,
  candidateText,
  CANDIDATES_OFFERED,
  QUEUE_ROWS_SHOWN,
  type QueueRow,
  variantLabel,
} from "./publishedImportModel";

const SUGGESTIONS_ID = "published-import-candidates";

interface QueueProps {
  state: MarketplacesState;
  queue: { rows: QueueRow[]; total: number };
  products: ProductListItemDto[];
}

/** The listings no barcode or stock code matched, each linked by hand to a local product. */
export function ManualMatchQueue({ state, queue, products }: QueueProps) {
  return (
    <section className="manual-queue" aria-label="Manuel eşleştirme kuyruğu">
      <div>
        <h3>Manuel eşleştirme kuyruğu</h3>
        <p>{formatCount(queue.total)} Trendyol ürünü barkod/SKU ile otomatik bağlanamadı.</p>
        <small>
          Local ürün adayı seçilip kaydedildiğinde pazaryeri bağlantısı veritabanına kalıcı yazılır.
        </small>
      </div>
      <MessageLine notice={state.manualMatchMessage} />
      <datalist id={SUGGESTIONS_ID}>
        {products.slice(0, CANDIDATES_OFFERED).map((product) => (
          <option key={product.id} value={candidateText(product)} label={candidateHint(product)} />
        ))}
      </datalist>
      <ul>
        {queue.rows.map((row) => (
          <QueueRowView key={row.key} state={state} row={row} />
        ))}
      </ul>
      {queue.total > QUEUE_ROWS_SHOWN && (
        <p className="list-note">
          İlk 50 manuel kayıt gösteriliyor. Filtreli ve kalıcı manuel eşleştirme ekranı bir sonraki
          adımda genişletilecek.
        </p>
      )}
    </section>
  );
}

function QueueRowView({ state, row }: { state: MarketplacesState; row: QueueRow }) {
  const { key, item } = row;
  const candidate = state.candidateTexts[key] ?? "";
  const productId = candidateProductId(candidate);
  const variants = state.variantLists[key] ?? [];
  const loading = state.variantsLoadingRow === key;
  const saving = state.savingRow === key;
  const saved = state.savedMatches[key];
  const chip = saved
    ? `Bağlandı #${saved.product_id}${saved.variant_id !== null ? `/${saved.variant_id}` : ""}`
    : productId !== null
      ? "Ürün seçildi"
      : "Bekliyor";
  const firstOption = loading
    ? "Varyantlar okunuyor"
    : variants.length > 0
      ? "Varyant seç"
      : "Varyant bulunamadı";
  return (
    <li className="queue-row">
      <div className="queue-listing">
        <span className="section-kicker">Trendyol ürünü</span>
        <strong>{item.name}</strong>
        <span>
          {item.brand ?? "Marka yok"} · {item.category ?? "Kategori yok"}
        </span>
        <div className="queue-codes">
          <span>Barkod: {item.barcode ?? "-"}</span>
          <span>SKU: {item.sku ?? "-"}</span>
          <span>Önerilen arama: {item.barcode ?? item.sku ?? item.name}</span>
        </div>
      </div>
      <div className="queue-choice">
        <label>
          Kalvento ürün adayı
          <input
            list={SUGGESTIONS_ID}
            value={candidate}
            placeholder="Ürün havuzunda ara veya local ürün seç"
            onChange={(event) => void handleCandidateChange(key, event.target.value)}
          />
        </label>
        {productId !== null && (
          <label>
            Local varyant
            <select
              value={state.chosenVariants[key] ?? ""}
              disabled={loading || variants.length === 0}
              onChange={(event) => handleChooseVariant(key, event.target.value)}
            >
              <option value="">{firstOption}</option>
              {variants.map((variant) => (
                <option key={variant.id} value={String(variant.id)}>
                  #{variant.id} · {variantLabel(variant)}
                </option>
              ))}
            </select>
          </label>
        )}
      </div>
      <div className="queue-actions">
        <span className={saved ? "queue-chip tone-ready" : "queue-chip"}>{chip}</span>
        <button
          type="button"
          className="small-action primary-small"
          disabled={productId === null || saving || saved !== undefined}
          onClick={() => void handleSaveManualMatch(key, item)}
        >
          {saving ? "Kaydediliyor" : saved ? "Kaydedildi" : "Kaydet"}
        </button>
      </div>
    </li>
  );
}
