import { DialogHeader } from "../../components/DialogHeader";
import { Modal } from "../../components/Modal";
import { formatCount, formatPriceRange } from "../../lib/numberFormat";
import { marketplaceShortCode } from "../../lib/publicationLabels";
import type {
  MarketplacePublicationCellDto,
  MarketplacePublicationColumnDto,
  MarketplacePublicationProductDto,
} from "../../lib/records/publishing";
import { CellActions } from "./CellActions";
import {
  cellDifference,
  cellPriceDifference,
  cellStockDifference,
  cellTone,
  hasFailedOperation,
  isLinked,
  isManagedCell,
  isOnSale,
  lastOperation,
  marketplacePrice,
  marketplaceStock,
  timeOrDash,
} from "./matrixModel";

interface DetailProps {
  /** The product as it was when the view opened. */
  product: MarketplacePublicationProductDto;
  columns: MarketplacePublicationColumnDto[];
  singleKey: string | null;
  onRemove: (marketplaceId: number) => void;
  onClose: () => void;
}

function managementText(cell: MarketplacePublicationCellDto): string {
  if (!isLinked(cell)) return "-";
  return isManagedCell(cell) ? "Kalvento yönetiyor" : "Yönetim dışı";
}

function stateText(
  product: MarketplacePublicationProductDto,
  cell: MarketplacePublicationCellDto,
): string {
  if (!isLinked(cell)) return "Gönderilmedi";
  return isOnSale(product, cell) ? "Satışta" : "Satışa kapalı";
}

function flagsOf(
  product: MarketplacePublicationProductDto,
  cell: MarketplacePublicationCellDto,
): Array<[string, string]> {
  if (!isLinked(cell)) return [["Önce pazaryerine gönderilmeli", "warning"]];
  const flags: Array<[string, string]> = [];
  if (cellPriceDifference(product, cell)) flags.push(["Fiyat farklı", "danger"]);
  if (cellStockDifference(product, cell)) flags.push(["Stok farklı", "danger"]);
  if (!isManagedCell(cell)) flags.push(["Yönetim dışı", "warning"]);
  else if (!cellDifference(product, cell) && !hasFailedOperation(cell)) {
    flags.push(["Güncel görünüyor", "success"]);
  }
  return flags;
}

/** One product's publications, one block per account, with each block's buttons. */
export function PublicationDetailDialog({ product, columns, singleKey, onRemove, onClose }: DetailProps) {
  const identity = product.sku || product.barcode || "-";
  return (
    <Modal className="publication-detail" labelledBy="publication-detail-title" onClose={onClose}>
      <DialogHeader
        titleId="publication-detail-title"
        title="Ürün Yayın Detayı"
        subtitle={product.product_name}
        onClose={onClose}
      />
      <div className="publication-detail-body">
        <div className="publication-detail-tiles">
          <div>
            <span>Ürün havuzu</span>
            <strong>{product.product_name}</strong>
            <small>{`${product.brand || "Marka yok"} · ${product.category_path || "Kategori yok"}`}</small>
          </div>
          <div>
            <span>Varyant</span>
            <strong>{formatCount(product.variant_count)}</strong>
            <small>{`${formatCount(product.total_stock)} stok · ${formatPriceRange(product)}`}</small>
          </div>
          <div>
            <span>Kimlik</span>
            <strong>{identity}</strong>
            <small>{product.barcode ? `Barkod: ${product.barcode}` : "-"}</small>
          </div>
        </div>
        {product.marketplaces.map((cell) => {
          const column = columns.find(
            (entry) => entry.marketplace_id === cell.marketplace_id && entry.account_id === cell.account_id,
          );
          const operation = lastOperation(cell);
          return (
            <section
              key={`${cell.marketplace_id}-${cell.account_id}`}
              className={`publication-detail-block ${cellTone(product, cell)}`}
              aria-label={column?.marketplace_name ?? "Pazaryeri"}
            >
              <header>
                <span className="publication-badge">
                  {column ? marketplaceShortCode(column.marketplace_code) : "PY"}
                </span>
                <div>
                  <strong>{column?.marketplace_name ?? "Pazaryeri"}</strong>
                  <small>{column?.account_name ?? "Hesap"}</small>
                </div>
                <span className="publication-detail-state">{stateText(product, cell)}</span>
              </header>
              <dl className="publication-detail-facts">
                {(
                  [
                    ["Yönetim", managementText(cell)],
                    ["Pazaryeri fiyatı", marketplacePrice(product, cell)],
                    ["Ürün havuzu fiyatı", formatPriceRange(product)],
                    ["Pazaryeri stok", marketplaceStock(cell)],
                    ["Ürün havuzu stok", formatCount(product.total_stock)],
                    ["Son yayın", timeOrDash(cell.last_published_at)],
                  ] as const
                ).map(([label, value]) => (
                  <div key={label}>
                    <dt>{label}</dt>
                    <dd>{value}</dd>
                  </div>
                ))}
              </dl>
              <div className="publication-flags">
                {flagsOf(product, cell).map(([label, tone]) => (
                  <span key={label} className={`status-badge ${tone}`}>
                    {label}
                  </span>
                ))}
              </div>
              <div className={`publication-last-operation ${operation.tone}`}>
                <span>Son işlem</span>
                <strong>{operation.title}</strong>
                {operation.time && <small>{operation.time}</small>}
                <p>{operation.message}</p>
              </div>
              <CellActions
                product={product}
                cell={cell}
                singleKey={singleKey}
                onRemove={() => onRemove(cell.marketplace_id)}
              />
            </section>
          );
        })}
        <div className="modal-actions">
          <button type="button" className="primary-action secondary" onClick={onClose}>
            Kapat
          </button>
        </div>
      </div>
    </Modal>
  );
}
