import type { RefObject } from "react";
import { CappedListHint } from "../../components/CappedListHint";
import type { Notice } from "../../lib/notice";
import { formatCappedCount, formatCount } from "../../lib/numberFormat";
import { PRODUCT_LIST_CAP, type ProductListItemDto } from "../../lib/records/products";
import type { PoolFrame, PoolState, PoolStore } from "./poolState";
import { ProductRow } from "./ProductRow";
import { isEverythingTicked, toggleAllTicked } from "./selection";

// Each column names its grid area, so a narrow table can move "Pazaryeri" and "İşlem" onto a
// second line of the row instead of cutting them off.
const COLUMNS: ReadonlyArray<[string, string]> = [
  ["product", "Ürün"],
  ["info", "Bilgi"],
  ["variants", "Varyant"],
  ["stock", "Stok"],
  ["price", "Fiyat"],
  ["market", "Pazaryeri"],
  ["status", "Durum"],
  ["actions", "İşlem"],
];

interface ProductTableProps {
  store: PoolStore;
  frame: PoolFrame;
  pool: PoolState;
  products: ProductListItemDto[];
  isLoading: boolean;
  /** Why the list could not be read, shown in place of the rows. */
  loadError: Notice | null;
  /** The search or a filter narrows the list, so an empty one says nothing of the catalog. */
  isNarrowed: boolean;
  isCatalogReadOnly: boolean;
  selectedProductId: number | null;
  highlightedId: number | null;
  /** Filled with each shown row's element, so the selected one can be scrolled to. */
  rows: RefObject<Map<number, HTMLElement>>;
  /** The user chose a row. */
  onActivate: (productId: number) => void;
  /** The list's scrolling box. */
  listRef: RefObject<HTMLDivElement | null>;
}

function emptyListText(loadError: Notice | null, isNarrowed: boolean): string {
  if (loadError) return `Ürünler okunamadı: ${loadError.text}`;
  if (isNarrowed) return "Arama veya filtrelerle eşleşen ürün yok.";
  return "Henüz import edilmiş ürün yok.";
}

export function ProductTable(props: ProductTableProps) {
  const { store, pool, products, isLoading, listRef, onActivate } = props;
  const ticked = new Set(pool.selection);
  const tabStopId = products.some((product) => product.id === props.selectedProductId)
    ? props.selectedProductId
    : products[0]?.id;
  return (
    <section className="panel table-panel product-table-panel">
      <div className="panel-header compact">
        <div>
          <h2>Normalize Ürünler</h2>
          <p>
            Ürünleri, varyant sayılarını, stok/fiyat durumunu ve pazaryeri bağlantılarını tek
            listede kontrol edin.
          </p>
        </div>
        <div className="product-table-counters">
          <span>{`${formatCappedCount(products.length, PRODUCT_LIST_CAP)} ürün`}</span>
          <span>{`${formatCount(pool.selection.length)} seçili`}</span>
        </div>
      </div>
      <div
        ref={listRef}
        className="data-table scroll-box product-table"
        role="table"
        aria-label="Normalize Ürünler"
      >
        <div className="table-header product-table-grid" role="row">
          <span role="columnheader" className="col-tick">
            <input
              type="checkbox"
              aria-label="Tüm ürünleri seç"
              checked={isEverythingTicked(products, pool.selection)}
              onChange={() => toggleAllTicked(store, products)}
            />
          </span>
          {COLUMNS.map(([key, label]) => (
            <span key={key} role="columnheader" className={`col-${key}`}>
              {label}
            </span>
          ))}
        </div>
        {isLoading ? (
          <div className="empty-row" role="row">
            <span role="cell">Ürünler yükleniyor.</span>
          </div>
        ) : products.length === 0 ? (
          <div className={props.loadError ? "empty-row danger" : "empty-row"} role="row">
            <span role="cell">{emptyListText(props.loadError, props.isNarrowed)}</span>
          </div>
        ) : (
          products.map((product) => (
            <ProductRow
              key={product.id}
              store={store}
              frame={props.frame}
              product={product}
              isTicked={ticked.has(product.id)}
              isSelected={product.id === props.selectedProductId}
              isTabStop={product.id === tabStopId}
              isHighlighted={product.id === props.highlightedId}
              isCatalogReadOnly={props.isCatalogReadOnly}
              queueingRowId={pool.queueingRowId}
              isBulkQueueing={pool.isBulkQueueing}
              isDeleting={pool.isDeleting}
              attachRow={(element) => {
                if (element) props.rows.current.set(product.id, element);
                else props.rows.current.delete(product.id);
              }}
              onActivate={() => onActivate(product.id)}
            />
          ))
        )}
      </div>
      <CappedListHint shown={products.length} cap={PRODUCT_LIST_CAP} noun="ürün" />
    </section>
  );
}
