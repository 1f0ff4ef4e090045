import { History, RotateCcw } from "lucide-react";
import { formatDateTime } from "../../lib/dateFormat";
import { jobStatusTone } from "../../lib/labels";
import type {
  XmlPriceStockChangeDto,
  XmlPriceStockChangeHistoryDto,
} from "../../lib/records/priceStockChanges";
import { retryChangeJob, toggleChange, toggleHistory } from "./priceStockActions";
import {
  canRetryJob,
  changeCodes,
  changeStatusLabel,
  changeTypeLabel,
  formatPrice,
  formatStock,
  historyEventLabel,
  historyReferences,
  historyStatusLabel,
  isSelectable,
  jobLine,
  movesPrice,
  movesStock,
  resultDetail,
  resultHeadline,
  resultTone,
} from "./priceStockModel";

function Pair({ before, after, highlighted }: { before: string; after: string; highlighted: boolean }) {
  return (
    <div className={highlighted ? "price-stock-pair moved" : "price-stock-pair"}>
      <span>
        <small>Önceki</small> {before}
      </span>
      <span className="price-stock-arrow" aria-hidden="true">
        →
      </span>
      <span>
        <small>Yeni</small> {after}
      </span>
    </div>
  );
}

function HistoryPanel({ history, isLoading }: { history: XmlPriceStockChangeHistoryDto[] | undefined; isLoading: boolean }) {
  if (isLoading || !history) {
    return <div className="price-stock-history empty">Gönderim geçmişi yükleniyor.</div>;
  }
  if (history.length === 0) {
    return (
      <div className="price-stock-history empty">
        Bu değişim için henüz gönderim geçmişi yok. Yeni kuyruk ve pazaryeri işlemleri burada oluşacak.
      </div>
    );
  }
  return (
    <div className="price-stock-history">
      <div className="price-stock-history-head">
        <strong>Gönderim Geçmişi</strong>
        <span>{history.length} kayıt</span>
      </div>
      <ol>
        {history.map((entry) => (
          <li key={entry.id}>
            <span className={`status-badge ${jobStatusTone(entry.status)}`}>
              {historyStatusLabel(entry.status)}
            </span>
            <div>
              <strong>
                {historyEventLabel(entry.event_type)}: {entry.message ?? "Mesaj yok"}
              </strong>
              <span>
                {entry.marketplace_name ?? "Pazaryeri yok"} · {historyReferences(entry)}
              </span>
            </div>
            <time>{formatDateTime(entry.created_at)}</time>
          </li>
        ))}
      </ol>
    </div>
  );
}

interface ChangeRowProps {
  change: XmlPriceStockChangeDto;
  selected: boolean;
  isHistoryOpen: boolean;
  isHistoryLoading: boolean;
  history: XmlPriceStockChangeHistoryDto[] | undefined;
  retryingJobId: number | null;
}

/** One detected change: its product, source, values, state, marketplace result and job. */
export function ChangeRow(props: ChangeRowProps) {
  const { change } = props;
  const job = jobLine(change);
  const retrying = change.queued_job_id !== null && props.retryingJobId === change.queued_job_id;
  const priceMoved = movesPrice(change.change_type);
  const stockMoved = movesStock(change.change_type);
  return (
    <div className="price-stock-entry" role="rowgroup">
      <div className="table-row price-stock-grid" role="row">
        <span role="cell" className="col-tick">
          <input
            type="checkbox"
            aria-label={`${change.product_name} değişimini seç`}
            checked={props.selected}
            disabled={!isSelectable(change)}
            onChange={() => toggleChange(change.id)}
          />
        </span>
        <span role="cell" className="col-product">
          <strong>{change.product_name}</strong>
          <small>{changeCodes(change)}</small>
        </span>
        <span role="cell" className="col-source">
          <span>{change.xml_source_name ?? "Manuel"}</span>
          <small>{change.supplier_name ?? "Kaynak yok"}</small>
        </span>
        <span role="cell" className="col-type">
          {changeTypeLabel(change.change_type)}
        </span>
        <span role="cell" className="col-price">
          <Pair
            before={formatPrice(change.old_sale_price, change.old_currency)}
            after={formatPrice(change.new_sale_price, change.new_currency)}
            highlighted={priceMoved}
          />
          <small>Tespit: {formatDateTime(change.detected_at)}</small>
        </span>
        <span role="cell" className="col-stock">
          <Pair
            before={formatStock(change.old_stock_quantity)}
            after={formatStock(change.new_stock_quantity)}
            highlighted={stockMoved}
          />
          <small>Stok {stockMoved ? "değişti" : "aynı kaldı"}</small>
        </span>
        <span role="cell" className="col-status">
          <span className={`status-badge ${jobStatusTone(change.status)}`}>{changeStatusLabel(change.status)}</span>
        </span>
        <span role="cell" className={`col-result price-stock-result ${resultTone(change)}`}>
          <strong>{resultHeadline(change)}</strong>
          <span>{resultDetail(change)}</span>
          {job && <small>{job}</small>}
          {change.last_price_stock_synced_at && (
            <small>Senkron: {formatDateTime(change.last_price_stock_synced_at)}</small>
          )}
          <span className="row-actions">
            <button
              type="button"
              className="small-action neutral"
              aria-expanded={props.isHistoryOpen}
              onClick={() => void toggleHistory(change.id)}
            >
              <History size={14} aria-hidden="true" />
              {props.isHistoryOpen ? "Geçmişi Kapat" : "Geçmiş"}
            </button>
            {canRetryJob(change) && (
              <button
                type="button"
                className="small-action"
                disabled={retrying}
                onClick={() => void retryChangeJob(change.queued_job_id!)}
              >
                <RotateCcw size={14} aria-hidden="true" />
                {retrying ? "Alınıyor" : "Tekrar Dene"}
              </button>
            )}
          </span>
        </span>
      </div>
      {props.isHistoryOpen && <HistoryPanel history={props.history} isLoading={props.isHistoryLoading} />}
    </div>
  );
}
