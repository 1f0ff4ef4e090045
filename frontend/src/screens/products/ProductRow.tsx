import { Layers, PackagePlus, Pencil, RefreshCw, Trash2 } from "lucide-react";
import type { ReactNode } from "react";
import { selectableRowProps } from "../../components/tableRows";
import { formatCount, formatPriceRange } from "../../lib/numberFormat";
import { requestDelete } from "./deleteProducts";
import { queueRowDifference } from "./differenceQueueing";
import type { PoolFrame, PoolStore } from "./poolState";
import { ProductMarketplaceCell } from "./ProductMarketplaceCell";
import type { ProductListItemDto } from "../../lib/records/products";
import { openProductEdit } from "./productEdit";
import { hasManagedDifference, productCodeLine, stockTone } from "./productRowModel";
import { toggleTicked } from "./selection";
import { openVariantAdd, openVariantList } from "./variantEdit";

interface ProductRowProps {
  store: PoolStore;
  frame: PoolFrame;
  product: ProductListItemDto;
  isTicked: boolean;
  isSelected: boolean;
  /** The row that Tab reaches in the list. */
  isTabStop: boolean;
  isHighlighted: boolean;
  isCatalogReadOnly: boolean;
  queueingRowId: number | null;
  isBulkQueueing: boolean;
  isDeleting: boolean;
  /** Hands the row's element to the table, which scrolls the selected row into view. */
  attachRow: (element: HTMLElement | null) => void;
  /** The user chose this row, by a click beside its controls or from the keyboard. */
  onActivate: () => void;
}

interface RowActionProps {
  label: string;
  tooltip: string;
  tone?: "danger" | "warning";
  disabled?: boolean;
  onClick: () => void;
  children: ReactNode;
}

function RowAction({ label, tooltip, tone, disabled, onClick, children }: RowActionProps) {
  return (
    <button
      type="button"
      className={tone ? `icon-table-action ${tone}` : "icon-table-action"}
      aria-label={label}
      title={tooltip}
      disabled={disabled}
      onClick={(event) => {
        // A button acts alone; only the rest of the row selects the product.
        event.stopPropagation();
        onClick();
      }}
    >
      {children}
    </button>
  );
}

export function ProductRow(props: ProductRowProps) {
  const { store, frame, product, attachRow, isCatalogReadOnly: readOnly } = props;
  const difference = hasManagedDifference(product);
  const queueingThis = props.queueingRowId === product.id;
  const tone = stockTone(product.total_stock);
  const rowClass = [
    "table-row product-table-grid product-row",
    props.isSelected ? "selected" : "",
    props.isHighlighted ? "highlighted" : "",
  ]
    .filter(Boolean)
    .join(" ");

  return (
    <div
      ref={attachRow}
      className={rowClass}
      role="row"
      {...selectableRowProps(props.isSelected, props.isTabStop, props.onActivate)}
    >
      <span role="cell" className="col-tick">
        <input
          type="checkbox"
          aria-label={`${product.name} seç`}
          checked={props.isTicked}
          onClick={(event) => event.stopPropagation()}
          onChange={() => toggleTicked(store, product.id)}
        />
      </span>
      <span role="cell" className="col-product product-name-cell">
        <strong>
          {product.name}
          {difference && <span className="product-chip danger">Fark var</span>}
        </strong>
        <small>{productCodeLine(product)}</small>
        <small>
          <span className="product-caption">Kaynak</span>
          {`${product.supplier_name} / ${product.xml_source_name}`}
        </small>
      </span>
      <span role="cell" className="col-info product-info-cell">
        <span>{product.brand || "-"}</span>
        <small>{product.category_path || "-"}</small>
      </span>
      <span role="cell" className="col-variants">
        {formatCount(product.variant_count)}
      </span>
      <span role="cell" className={tone ? `col-stock product-stock ${tone}` : "col-stock product-stock"}>
        {formatCount(product.total_stock)}
      </span>
      <span role="cell" className="col-price">
        {formatPriceRange(product)}
      </span>
      <span role="cell" className="col-market">
        <ProductMarketplaceCell product={product} />
      </span>
      <span role="cell" className="col-status">
        {product.status === "active" ? "Aktif" : "Pasif"}
      </span>
      <span role="cell" className="col-actions row-actions">
        {difference && (
          <RowAction
            label="Fiyat stok farkını güncelle"
            tooltip="Fiyat/Stok farkını kuyruğa al"
            tone="warning"
            disabled={queueingThis || props.isBulkQueueing}
            onClick={() => void queueRowDifference(store, frame, product)}
          >
            <RefreshCw size={15} aria-hidden="true" className={queueingThis ? "spin" : undefined} />
          </RowAction>
        )}
        {!readOnly && (
          <RowAction
            label="Ürünü düzenle"
            tooltip="Düzenle"
            onClick={() => void openProductEdit(store, frame, product)}
          >
            <Pencil size={15} aria-hidden="true" />
          </RowAction>
        )}
        <RowAction
          label="Varyantları göster"
          tooltip="Varyantlar"
          onClick={() => void openVariantList(store, frame, product)}
        >
          <Layers size={15} aria-hidden="true" />
        </RowAction>
        {!readOnly && (
          <RowAction
            label="Varyant ekle"
            tooltip="Varyant Ekle"
            onClick={() => void openVariantAdd(store, frame, product)}
          >
            <PackagePlus size={15} aria-hidden="true" />
          </RowAction>
        )}
        {!readOnly && (
          <RowAction
            label="Ürünü sil"
            tooltip="Sil"
            tone="danger"
            disabled={props.isDeleting}
            onClick={() => requestDelete(store, frame, [product.id])}
          >
            <Trash2 size={15} aria-hidden="true" />
          </RowAction>
        )}
      </span>
    </div>
  );
}
