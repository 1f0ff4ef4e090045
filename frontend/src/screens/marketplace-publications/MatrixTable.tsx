import { formatCount, formatPriceRange } from "../../lib/numberFormat";
import { marketplaceShortCode } from "../../lib/publicationLabels";
import type {
  MarketplacePublicationColumnDto,
  MarketplacePublicationProductDto,
} from "../../lib/records/publishing";
import {
  affectedCount,
  BULK_BUTTONS,
  BULK_TEXTS,
  type BulkType,
  bulkRequest,
} from "./actionModel";
import { PublicationCell } from "./PublicationCell";
import type { VisitStore } from "./publicationsState";
import { toggleRowSelection, toggleShownSelection } from "./visitActions";

interface MatrixTableProps {
  visit: VisitStore;
  columns: MarketplacePublicationColumnDto[];
  rows: MarketplacePublicationProductDto[];
  selection: number[];
  singleKey: string | null;
  isBusy: boolean;
}

/** A column's bulk buttons are pressable when what they would act on is not empty. */
function isBulkOpen(type: BulkType, request: ReturnType<typeof bulkRequest>): boolean {
  if (type === "publish" || type === "price_stock") return request.selectedCount > 0;
  return affectedCount(request) > 0;
}

/** The products against the accounts, with the selection and each column's bulk buttons. */
export function MatrixTable({ visit, columns, rows, selection, singleKey, isBusy }: MatrixTableProps) {
  const selected = rows.filter((row) => selection.includes(row.product_id));
  const allShownSelected = rows.length > 0 && selected.length === rows.length;
  return (
    <div className="publication-matrix-box">
      <table className="publication-matrix">
        <thead>
          <tr>
            <th scope="col" className="publication-product-head">
              <label>
                <input
                  type="checkbox"
                  aria-label="Görünen ürünleri seç"
                  checked={allShownSelected}
                  disabled={isBusy}
                  onChange={() => toggleShownSelection(visit, rows)}
                />
                Ürün
              </label>
            </th>
            {columns.map((column) => (
              <th key={`${column.marketplace_id}-${column.account_id}`} scope="col">
                <div className="publication-column-head">
                  <span className="publication-badge">{marketplaceShortCode(column.marketplace_code)}</span>
                  <div>
                    <strong>{column.marketplace_name}</strong>
                    <small>{column.account_name}</small>
                  </div>
                </div>
                <div
                  className="publication-bulk-buttons"
                  role="group"
                  aria-label={`${column.marketplace_name} toplu aksiyonları`}
                >
                  {BULK_BUTTONS.map(([type, label]) => {
                    const request = bulkRequest(column, type, selected);
                    return (
                      <button
                        key={type}
                        type="button"
                        className="ghost-action"
                        title={`${BULK_TEXTS[type].label}: ${BULK_TEXTS[type].description}`}
                        disabled={isBusy || !isBulkOpen(type, request)}
                        onClick={() => visit.update({ confirmation: request })}
                      >
                        {label}
                      </button>
                    );
                  })}
                </div>
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {rows.map((product) => (
            <tr key={product.product_id}>
              <th scope="row" className="publication-product-cell">
                <label>
                  <input
                    type="checkbox"
                    checked={selection.includes(product.product_id)}
                    disabled={isBusy}
                    onChange={() => toggleRowSelection(visit, product.product_id)}
                  />
                  <strong>{product.product_name}</strong>
                </label>
                <span>{`${product.brand || "Marka yok"} · ${product.category_path || "Kategori yok"}`}</span>
                <small>
                  {`${formatCount(product.variant_count)} varyant · ${formatCount(product.total_stock)} stok · ${formatPriceRange(product)}`}
                </small>
                <small>{`SKU: ${product.sku || "-"} · Barkod: ${product.barcode || "-"}`}</small>
                <button
                  type="button"
                  className="publication-detail-link"
                  onClick={() => visit.update({ detail: product })}
                >
                  Yayın detayını aç
                </button>
              </th>
              {product.marketplaces.map((cell) => (
                <td key={`${cell.marketplace_id}-${cell.account_id}`}>
                  <PublicationCell
                    product={product}
                    cell={cell}
                    singleKey={singleKey}
                    onRemove={() => visit.update({ removal: { product, marketplaceId: cell.marketplace_id } })}
                  />
                </td>
              ))}
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}
