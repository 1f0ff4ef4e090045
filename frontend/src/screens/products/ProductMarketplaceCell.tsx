import { formatDateTime } from "../../lib/dateFormat";
import { isOnSaleStatus, listingStatusLabel } from "../../lib/marketplaceComparison";
import { formatCount, formatMoney, formatPriceRange } from "../../lib/numberFormat";
import { marketplaceShortCode, publishStatusLabel } from "../../lib/publicationLabels";
import type { ProductListItemDto } from "../../lib/records/products";
import {
  differenceChip,
  hasDifference,
  marketplaceEntries,
  splitSummaryList,
} from "./productRowModel";

const SHOWN_ENTRIES = 3;

/** The product's publications, paired from the list item's positional summaries. */
export function ProductMarketplaceCell({ product }: { product: ProductListItemDto }) {
  const entries = marketplaceEntries(product);
  if (product.marketplace_sync_count <= 0 || entries.length === 0) {
    return (
      <div className="product-marketplace-cell">
        <strong>Pazaryerine çıkmadı</strong>
        <small>Bu profil için yayın kaydı yok</small>
      </div>
    );
  }
  const shown = entries.slice(0, SHOWN_ENTRIES);
  const rest = entries.length - shown.length;
  const [firstStatus] = splitSummaryList(product.marketplace_last_statuses);
  const publishedAt = product.marketplace_last_published_at;
  const onSale = entries.filter((entry) => isOnSaleStatus(entry.listingStatus)).length;
  const unmanaged = entries.filter((entry) => !entry.managed).length;
  const differing = entries.filter((entry) => entry.managed && hasDifference(entry)).length;
  const localLine = `Local fiyat: ${formatPriceRange(product)} · Local stok: ${product.total_stock}`;

  return (
    <div className="product-marketplace-cell">
      <div className="product-marketplace-badges">
        {shown.map((entry, i) => (
          <span
            key={`${entry.code}-${i}`}
            className={entry.managed ? "product-marketplace-badge" : "product-marketplace-badge unmanaged"}
            title={entry.name}
          >
            {marketplaceShortCode(entry.code)}
          </span>
        ))}
        {rest > 0 && <span className="product-marketplace-more">{`+${rest}`}</span>}
        <small>{`${formatCount(entries.length)} pazaryeri`}</small>
      </div>
      <small>
        {firstStatus ? publishStatusLabel(firstStatus) : "Bağlı"}
        {publishedAt ? ` · ${formatDateTime(publishedAt)}` : ""}
      </small>
      {(onSale > 0 || unmanaged > 0 || differing > 0) && (
        <div className="product-marketplace-counts">
          {onSale > 0 && <small>{`${formatCount(onSale)} yayında`}</small>}
          {unmanaged > 0 && <small className="warning">{`${formatCount(unmanaged)} yönetim dışı`}</small>}
          {differing > 0 && <small className="danger">{`${formatCount(differing)} fark var`}</small>}
        </div>
      )}
      {shown.map((entry, i) => {
        const chip = differenceChip(entry);
        return (
          <div
            key={`${entry.code}-line-${i}`}
            className="product-marketplace-line"
            title={`${entry.name} · ${localLine}`}
          >
            <b>{marketplaceShortCode(entry.code)}</b>
            <span>{entry.salePrice === null ? "-" : formatMoney(entry.salePrice, entry.currency)}</span>
            <span>{entry.stock === null ? "- stok" : `${entry.stock} stok`}</span>
            {entry.managed ? (
              entry.listingStatus && <span>{listingStatusLabel(entry.listingStatus)}</span>
            ) : (
              <span className="product-chip warning">Yönetim dışı</span>
            )}
            {chip && <span className="product-chip danger">{chip}</span>}
          </div>
        );
      })}
    </div>
  );
}
