import { formatCount } from "../../lib/numberFormat";
import type { ImportPublishedProductsResult } from "../../lib/records/marketplaces";
import type { ProductListItemDto } from "../../lib/records/products";
import { ManualMatchQueue } from "./ManualMatchQueue";
import type { MarketplacesState } from "./marketplacesState";
import {
  manualQueue,
  reconcile,
  RESULT_ROWS_SHOWN,
  statusLabel,
} from "./publishedImportModel";

interface ResultProps {
  state: MarketplacesState;
  result: ImportPublishedProductsResult;
  products: ProductListItemDto[];
}

/** The last import's figures, its reconciliation, the manual match queue and its first items. */
export function ImportResultPanel({ state, result, products }: ResultProps) {
  const reconciliation = reconcile(result);
  const queue = manualQueue(result);
  const tiles: ReadonlyArray<[string, number]> = [
    ["Okunan ürün", result.fetched_products],
    ["Okunan varyant", result.fetched_variants],
    ["Otomatik eşleşen", result.auto_matched_variants],
    ["Yeni açılan kayıt", reconciliation.created],
    ["Yeni ürün kartı", result.created_products],
    ["Manuel kontrol", result.manual_review_products],
    ["Yönetim dışı", result.ignored_products],
  ];
  const differs = reconciliation.unaccounted > 0;
  return (
    <div className="import-result">
      <div className="result-tiles">
        {tiles.map(([label, value]) => (
          <div key={label} className="result-tile">
            <span>{label}</span>
            <strong>{formatCount(value)}</strong>
          </div>
        ))}
        <div className={differs ? "result-tile danger" : "result-tile"}>
          <span>Açıklanamayan</span>
          <strong>{formatCount(reconciliation.unaccounted)}</strong>
        </div>
      </div>

      <div className={differs ? "reconciliation danger" : "reconciliation"} role="status">
        <strong>{differs ? "Aktarım mutabakatında fark var" : "Aktarım mutabakatı tamam"}</strong>
        <span>
          İşlenen kayıt: {formatCount(reconciliation.accounted)} / Okunan kayıt:{" "}
          {formatCount(result.fetched_products)}.
        </span>
        <small>
          Yeni açılan kayıt, yeni ürün kartı ve mevcut ürüne eklenen yeni varyantları birlikte sayar.
        </small>
      </div>

      {queue.total > 0 && <ManualMatchQueue state={state} queue={queue} products={products} />}

      <section className="result-list" aria-label="Aktarım sonucu">
        <div className="panel-header compact">
          <div>
            <h3>Aktarım sonucu</h3>
            <p>{result.message}</p>
          </div>
        </div>
        <ul>
          {result.items.slice(0, RESULT_ROWS_SHOWN).map((item, index) => (
            <li key={`${item.marketplace_product_id ?? item.name}-${index}`} className="result-row">
              <div className="result-main">
                <strong>{item.name}</strong>
                <span>
                  {item.brand ?? "Marka yok"} · {item.category ?? "Kategori yok"}
                </span>
              </div>
              <div className="result-codes">
                <span>Barkod: {item.barcode ?? "-"}</span>
                <span>SKU: {item.sku ?? "-"}</span>
              </div>
              <span className={`item-status status-${item.status}`}>{statusLabel(item.status)}</span>
              <div className="result-local">
                <strong>
                  {item.local_product_id !== null
                    ? `Local ürün #${item.local_product_id}`
                    : "Local eşleşme yok"}
                </strong>
                <span>{item.reason}</span>
              </div>
            </li>
          ))}
        </ul>
        {result.items.length > RESULT_ROWS_SHOWN && (
          <p className="list-note">
            İlk 250 kayıt gösteriliyor. Tam veri ürün havuzu ve eşleştirme kayıtlarına işlendi.
          </p>
        )}
      </section>
    </div>
  );
}
