import { listingStatusLabel } from "../../lib/marketplaceComparison";
import type {
  MarketplacePublicationCellDto,
  MarketplacePublicationProductDto,
} from "../../lib/records/publishing";
import { useStoreState } from "../../lib/store";
import { jobPanelStore } from "../jobs";
import { CellActions } from "./CellActions";
import {
  cellHeadline,
  cellPriceDifference,
  cellStockDifference,
  cellTone,
  isLinked,
  isManagedCell,
  marketplacePrice,
  marketplaceStock,
  timeOrDash,
  unsentNote,
} from "./matrixModel";

interface PublicationCellProps {
  product: MarketplacePublicationProductDto;
  cell: MarketplacePublicationCellDto;
  singleKey: string | null;
  onRemove: () => void;
}

/** One product at one account: its state, its values against the pool's and its buttons. */
export function PublicationCell({ product, cell, singleKey, onRemove }: PublicationCellProps) {
  const linked = isLinked(cell);
  const priceDifferent = cellPriceDifference(product, cell);
  const stockDifferent = cellStockDifference(product, cell);
  const unmanaged = linked && !isManagedCell(cell);
  const { isAutoJobWorkerEnabled } = useStoreState(jobPanelStore);
  return (
    <div className={`publication-marketplace-cell ${cellTone(product, cell)}`}>
      <div className="publication-cell-head">
        <strong>{cellHeadline(cell)}</strong>
        {cell.marketplace_listing_status && (
          <small>{listingStatusLabel(cell.marketplace_listing_status)}</small>
        )}
      </div>
      {linked ? (
        <>
          <dl className="publication-cell-facts">
            <div>
              <dt>Pazaryeri fiyatı</dt>
              <dd>{marketplacePrice(product, cell)}</dd>
            </div>
            <div>
              <dt>Pazaryeri stok</dt>
              <dd>{marketplaceStock(cell)}</dd>
            </div>
            <div>
              <dt>Son yayın</dt>
              <dd>{timeOrDash(cell.last_published_at)}</dd>
            </div>
          </dl>
          {(priceDifferent || stockDifferent || unmanaged) && (
            <div className="publication-flags">
              {priceDifferent && <span className="status-badge danger">Fiyat farklı</span>}
              {stockDifferent && <span className="status-badge danger">Stok farklı</span>}
              {unmanaged && <span className="status-badge warning">Yönetim dışı</span>}
            </div>
          )}
        </>
      ) : (
        <p className="publication-cell-note">{unsentNote(cell, isAutoJobWorkerEnabled)}</p>
      )}
      <CellActions
        product={product}
        cell={cell}
        singleKey={singleKey}
        onRemove={onRemove}
        compact
      />
    </div>
  );
}
