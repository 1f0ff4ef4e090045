import type { RefObject } from "react";
import { formatCount } from "../../lib/numberFormat";
import type { ProductListItemDto } from "../../lib/records/products";
import type { PoolFrame, PoolState, PoolStore } from "./poolState";
import { ProductRow } from "./ProductRow";
import { isEverythingTicked, toggleAllTicked } from "./selection";

const COLUMNS = ["Ürün", "Bilgi", "Varyant", "Stok", "Fiyat", "Pazaryeri", "Durum", "İşlem"];

interface ProductTableProps {
  store: PoolStore;
  frame: PoolFrame;
  pool: PoolState;
  products: ProductListItemDto[];
  isLoading: boolean;
  isCatalogReadOnly: boolean;
  selectedProductId: number | null;
  highlightedId: number | null;
  /** Filled with each shown row's element, so the selected one can be scrolled to. */
  rows: RefObject<Map<number, HTMLElement>>;
}

export function ProductTable(props: ProductTableProps) {
  const { store, pool, products, isLoading } = props;
  const ticked = new Set(pool.selection);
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
          <span>{`${formatCount(products.length)} ürün`}</span>
          <span>{`${formatCount(pool.selection.length)} seçili`}</span>
        </div>
      </div>
      <div className="product-table" role="table" aria-label="Normalize Ürünler">
        <div className="table-header product-table-grid" role="row">
          <span role="columnheader">
            <input
              type="checkbox"
              aria-label="Tüm ürünleri seç"
              checked={isEverythingTicked(products, pool.selection)}
              onChange={() => toggleAllTicked(store, products)}
            />
          </span>
          {COLUMNS.map((column) => (
            <span key={column} role="columnheader">
              {column}
            </span>
          ))}
        </div>
        {isLoading ? (
          <div className="empty-row" role="row">
            <span role="cell">Ürünler yükleniyor.</span>
          </div>
        ) : products.length === 0 ? (
          <div className="empty-row" role="row">
            <span role="cell">Henüz import edilmiş ürün yok.</span>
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
              isHighlighted={product.id === props.highlightedId}
              isCatalogReadOnly={props.isCatalogReadOnly}
              queueingRowId={pool.queueingRowId}
              isBulkQueueing={pool.isBulkQueueing}
              isDeleting={pool.isDeleting}
              attachRow={(element) => {
                if (element) props.rows.current.set(product.id, element);
                else props.rows.current.delete(product.id);
              }}
            />
          ))
        )}
      </div>
    </section>
  );
}
