import type { ImportResult } from "../../lib/records/feedSources";
import { importDetailFigures, importItemRows } from "./importModel";

/**
 * One import's result: figures, first error, the run's warnings, the two policies' panels and the
 * item table, with the result's note above it when the list holds only some of the records.
 */
export function ImportDetailView({ result }: { result: ImportResult }) {
  const missing = result.missing_summary;
  const priceStock = result.price_stock_summary;
  const { rows, remaining } = importItemRows(result.items);
  const missingFigures: ReadonlyArray<[string, number]> = [
    ["Önceki ürün", missing.previous_product_count],
    ["XML'de gelen", missing.xml_product_count],
    ["XML'de yok", missing.missing_products],
    ["Stok 0", missing.stock_zero_variants],
    ["Pazaryeri kuyruğu", missing.marketplace_jobs_queued],
  ];
  const priceStockFigures: ReadonlyArray<[string, number]> = [
    ["Fiyat/stok değişen ürün", priceStock.changed_products],
    ["Değişen varyant", priceStock.changed_variants],
    ["Pazaryeri kuyruğu", priceStock.marketplace_jobs_queued],
  ];
  return (
    <div className="feed-import-detail">
      <dl className="feed-import-figures">
        {importDetailFigures(result).map((figure) => (
          <div key={figure.label}>
            <dt>{figure.label}</dt>
            <dd>{figure.value}</dd>
          </div>
        ))}
      </dl>
      {result.first_error_message && (
        <div className="feed-danger-box" role="alert">
          {result.first_error_message}
        </div>
      )}
      {result.warnings.length > 0 && (
        <ul className="feed-warning-box" role="status">
          {result.warnings.map((warning) => (
            <li key={warning}>{warning}</li>
          ))}
        </ul>
      )}
      <section className={missing.safety_blocked ? "feed-policy-panel blocked" : "feed-policy-panel"}>
        <h3>Eksik ürün politikası{missing.safety_blocked ? " · durduruldu" : ""}</h3>
        <dl>
          {missingFigures.map(([label, value]) => (
            <div key={label}>
              <dt>{label}</dt>
              <dd>{value}</dd>
            </div>
          ))}
        </dl>
        {missing.message && <p>{missing.message}</p>}
      </section>
      <section className="feed-policy-panel">
        <h3>Fiyat/stok değişimleri</h3>
        <dl>
          {priceStockFigures.map(([label, value]) => (
            <div key={label}>
              <dt>{label}</dt>
              <dd>{value}</dd>
            </div>
          ))}
        </dl>
        {priceStock.message && <p>{priceStock.message}</p>}
      </section>
      {result.items_note && (
        <p className="feed-import-list-note" role="note">
          {result.items_note}
        </p>
      )}
      <div className="data-table feed-item-table">
        <div className="table-header feed-item-row">
          <span>Durum</span>
          <span>Ürün</span>
          <span>Kod</span>
          <span>Mesaj</span>
        </div>
        {rows.length === 0 && <div className="empty-row">Aktarım detayı bulunamadı.</div>}
        {rows.map((row, index) => (
          <div key={index} className="table-row feed-item-row">
            <span>
              <span className={`feed-item-badge ${row.status}`}>{row.statusLabel}</span>
            </span>
            <span>
              {row.product}
              {row.records > 1 && <small className="feed-item-records">{row.records} kayıt</small>}
            </span>
            <span className="feed-item-code">{row.code}</span>
            <span>{row.message}</span>
          </div>
        ))}
        {remaining > 0 && <div className="empty-row">+{remaining} kayıt daha</div>}
      </div>
    </div>
  );
}
