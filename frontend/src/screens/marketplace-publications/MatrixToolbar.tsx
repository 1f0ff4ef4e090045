import { formatCount } from "../../lib/numberFormat";
import type {
  MarketplacePublicationColumnDto,
  MarketplacePublicationProductDto,
} from "../../lib/records/publishing";
import { type MatrixCounts, type StatusFilter, statusFilters } from "./matrixModel";
import type { VisitState, VisitStore } from "./publicationsState";
import { toggleShownSelection } from "./visitActions";

interface MatrixToolbarProps {
  visit: VisitStore;
  state: VisitState;
  columns: MarketplacePublicationColumnDto[];
  counts: MatrixCounts;
  shown: MarketplacePublicationProductDto[];
  isBusy: boolean;
}

/** The view's filters, then the selection with its bulk hint. */
export function MatrixToolbar({ visit, state, columns, counts, shown, isBusy }: MatrixToolbarProps) {
  const selectedShown = shown.filter((row) => state.selection.includes(row.product_id)).length;
  const allShownSelected = shown.length > 0 && selectedShown === shown.length;
  return (
    <>
      <div className="publication-filter-bar">
        <div>
          <strong>Görünüm</strong>
          <span>{`${formatCount(shown.length)} / ${formatCount(counts.products)} ürün gösteriliyor.`}</span>
        </div>
        <select
          className="compact-select"
          aria-label="Pazaryeri filtresi"
          value={state.marketplaceFilter}
          disabled={isBusy}
          onChange={(event) => visit.update({ marketplaceFilter: event.target.value })}
        >
          <option value="all">Tüm aktif pazaryerleri</option>
          {columns.map((column) => (
            <option key={`${column.marketplace_id}-${column.account_id}`} value={String(column.marketplace_id)}>
              {column.marketplace_name}
            </option>
          ))}
        </select>
        <div className="publication-status-filters" role="group" aria-label="Yayın durumu filtresi">
          {statusFilters(counts).map(([key, label, count]) => (
            <button
              key={key}
              type="button"
              className={key === state.statusFilter ? "ghost-action active" : "ghost-action"}
              aria-pressed={key === state.statusFilter}
              disabled={isBusy}
              onClick={() => visit.update({ statusFilter: key as StatusFilter })}
            >
              {label}
              <span>{formatCount(count)}</span>
            </button>
          ))}
        </div>
      </div>
      <div className="publication-bulk-bar">
        <div>
          <strong>{`${formatCount(selectedShown)} ürün seçili`}</strong>
          <span>Toplu aksiyonlar yalnızca seçili ürünlere ve ilgili pazaryeri kolonuna uygulanır.</span>
        </div>
        <button
          type="button"
          className="small-action neutral"
          disabled={isBusy || shown.length === 0}
          onClick={() => toggleShownSelection(visit, shown)}
        >
          {allShownSelected ? "Seçimi Temizle" : "Görünenleri Seç"}
        </button>
      </div>
    </>
  );
}
