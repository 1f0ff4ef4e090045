import type { EnqueueXmlPriceStockChangesResult } from "../../lib/records/priceStockChanges";
import { itemMarketplaces, itemOutcome, itemReference, queuedItemCount } from "./priceStockModel";

/** "Kuyruğa Alma Sonucu": what the last queueing did with each selected change. */
export function QueueResultPanel({ result }: { result: EnqueueXmlPriceStockChangesResult }) {
  const queued = queuedItemCount(result);
  return (
    <section className="panel price-stock-queue-result" aria-labelledby="price-stock-queue-title">
      <div className="panel-header compact">
        <div>
          <h2 id="price-stock-queue-title">Kuyruğa Alma Sonucu</h2>
          <p>
            {result.selected_changes} değişim işlendi, {result.affected_products} ürün etkilendi.
          </p>
        </div>
        <div className="price-stock-pills">
          <span className="status-badge success">{result.marketplace_jobs_queued} job</span>
          <span className="status-badge active">{queued} ürün/değişim</span>
          <span className="status-badge muted">{result.items.length - queued} atlandı</span>
        </div>
      </div>
      <ul className="price-stock-queue-items">
        {result.items.map((item) => (
          <li key={item.change_id}>
            <div>
              <strong>{item.product_name ?? `Değişim #${item.change_id}`}</strong>
              <span>{itemMarketplaces(item)}</span>
            </div>
            <span className={`status-badge ${item.status === "queued" ? "success" : "danger"}`}>
              {item.status === "queued" ? "Kuyrukta" : "Atlandı"}
            </span>
            <div>
              <span>{itemOutcome(item)}</span>
              <small>{itemReference(item)}</small>
            </div>
          </li>
        ))}
      </ul>
    </section>
  );
}
