import { Pencil } from "lucide-react";
import { formatMoney } from "../../lib/numberFormat";
import { statusLabel } from "../../lib/productChoices";
import { useStoreState } from "../../lib/store";
import { DialogHeader } from "../../components/DialogHeader";
import { MessageLine } from "../../components/MessageLine";
import { Modal } from "../../components/Modal";
import type { PoolFrame, PoolStore } from "./poolState";
import { closeVariantList, openVariantChange, variantOptionsText } from "./variantEdit";
import "./product-dialogs.css";

const COLUMNS = ["Kod", "SKU", "Barkod", "Seçenekler", "Stok", "Fiyat", "Durum", "Aksiyon"];

interface VariantListPanelProps {
  store: PoolStore;
  frame: PoolFrame;
  isCatalogReadOnly: boolean;
}

/** "Varyantlar": every variant of one product, each opening the variant form to change it. */
export function VariantListPanel({ store, frame, isCatalogReadOnly }: VariantListPanelProps) {
  const { variantList: list } = useStoreState(store);
  if (list.product === null) return null;

  let content;
  if (list.isLoading) {
    content = <div className="empty-row">Varyantlar yükleniyor.</div>;
  } else if (list.variants.length === 0) {
    content = <div className="empty-row">Bu ürün için varyant yok.</div>;
  } else {
    const rows = list.variants.map((variant) => (
      <div key={variant.id} className="table-row variant-table-grid" role="row">
        <span role="cell">{variant.external_variant_code ?? `#${variant.id}`}</span>
        <span role="cell">{variant.sku ?? "-"}</span>
        <span role="cell">{variant.barcode ?? "-"}</span>
        <span role="cell">{variantOptionsText(variant)}</span>
        <span role="cell">{variant.stock_quantity}</span>
        <span role="cell">
          {variant.sale_price === null ? "-" : formatMoney(variant.sale_price, variant.currency)}
        </span>
        <span role="cell">{statusLabel(variant.status)}</span>
        <span role="cell">
          {isCatalogReadOnly ? (
            <span className="muted-text">Salt okunur</span>
          ) : (
            <button
              type="button"
              className="small-action neutral"
              title="Varyantı düzenle"
              onClick={() => openVariantChange(store, frame, variant)}
            >
              <Pencil size={15} aria-hidden="true" />
              Düzenle
            </button>
          )}
        </span>
      </div>
    ));
    content = (
      <div className="data-table variant-table" role="table" aria-label="Varyantlar">
        <div className="table-header variant-table-grid" role="row">
          {COLUMNS.map((column) => (
            <span key={column} role="columnheader">
              {column}
            </span>
          ))}
        </div>
        {rows}
      </div>
    );
  }

  return (
    <Modal label="Varyantlar" onClose={() => closeVariantList(store)}>
      <DialogHeader
        titleId="variant-list-title"
        title="Varyantlar"
        subtitle={list.product.name}
        onClose={() => closeVariantList(store)}
      />
      <div className="product-dialog-body">
        <MessageLine notice={list.message} />
        {content}
      </div>
    </Modal>
  );
}
