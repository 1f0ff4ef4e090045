import { ListRestart, RefreshCw, Send } from "lucide-react";
import { feedSourceStore } from "../../lib/state/feedSourceState";
import { useStoreState } from "../../lib/store";
import { CappedListHint } from "../../components/CappedListHint";
import { MessageLine } from "../../components/MessageLine";
import { ChangeRow } from "./ChangeRow";
import {
  queueSelectedChanges,
  setPriceStockFilter,
  showAllChanges,
  toggleAllChanges,
} from "./priceStockActions";
import { changeCounters, countersScope, isAllSelected } from "./priceStockModel";
import { CHANGE_LIMIT, loadPriceStockChanges, type PriceStockFocus, priceStockStore } from "./priceStockState";
import { QueueResultPanel } from "./QueueResultPanel";
import "./price-stock.css";

const BANDS: Record<PriceStockFocus, { tone: string; title: string; text: string }> = {
  price_stock_failed: {
    tone: "danger",
    title: "Dashboard filtresi: Hatalı fiyat/stok işleri",
    text: "Tekrar kuyruğa alınabilecek hatalı güncellemeler gösteriliyor.",
  },
  price_stock_pending: {
    tone: "warning",
    title: "Dashboard filtresi: Bekleyen fiyat/stok değişimleri",
    text: "Pazaryerine gönderilmeyi bekleyen XML fiyat ve stok değişimleri gösteriliyor.",
  },
};

const STATUS_OPTIONS: ReadonlyArray<[string, string]> = [
  ["pending", "Bekleyen"],
  ["queued", "Kuyrukta"],
  ["completed", "Tamamlanan"],
  ["failed", "Hatalı"],
  ["all", "Tümü"],
];

const TYPE_OPTIONS: ReadonlyArray<[string, string]> = [
  ["all", "Tümü"],
  ["price", "Fiyat"],
  ["stock", "Stok"],
  ["price_stock", "Fiyat + stok"],
];

const COLUMNS: ReadonlyArray<[string, string]> = [
  ["product", "Ürün"],
  ["source", "Kaynak"],
  ["type", "Tip"],
  ["price", "Fiyat"],
  ["stock", "Stok"],
  ["status", "Durum"],
  ["result", "Pazaryeri Sonucu"],
];

/** "Fiyat/Stok Raporu": the price and stock changes that feed imports found, to queue or retry. */
export function PriceStockReportScreen() {
  const state = useStoreState(priceStockStore);
  const { xmlSources } = useStoreState(feedSourceStore);
  const counters = changeCounters(state.changes);
  const band = state.focus ? BANDS[state.focus] : null;
  const noSelection = state.selection.length === 0;
  // The feed sources: neither the manual source nor the marketplaces' ones, which read no feed.
  const sources = xmlSources.filter(
    (source) => source.source_type !== "manual" && Boolean(source.source_url || source.file_path),
  );
  return (
    <section className="price-stock-report">
      <header className="topbar">
        <div>
          <h1>XML Fiyat/Stok Raporu</h1>
          <p>XML importlarında yakalanan fiyat ve stok değişimlerini inceleyip pazaryeri kuyruğuna alın.</p>
        </div>
        <div className="topbar-actions">
          <button
            type="button"
            className="primary-action"
            disabled={state.isLoading}
            onClick={() => void loadPriceStockChanges()}
          >
            <RefreshCw size={18} className={state.isLoading ? "spin" : undefined} aria-hidden="true" />
            Yenile
          </button>
        </div>
      </header>
      <div className="metrics-grid three-metrics">
        <div className="metric-card">
          <span>Bekleyen</span>
          <strong>{counters.pending}</strong>
          <small>Kuyruğa alınabilir değişim</small>
        </div>
        <div className="metric-card">
          <span>Hatalı</span>
          <strong>{counters.failed}</strong>
          <small>Tekrar kuyruğa alınabilir</small>
        </div>
        <div className="metric-card">
          <span>Kuyrukta / Tamamlanan</span>
          <strong>
            {counters.queued} / {counters.completed}
          </strong>
          <small>İşlem süreci</small>
        </div>
      </div>
      <p className="price-stock-counters-scope">{countersScope(state.changes.length, CHANGE_LIMIT)}</p>
      {band && (
        <div className={`price-stock-band ${band.tone}`} role="status">
          <div>
            <strong>{band.title}</strong>
            <span>{band.text}</span>
          </div>
          <button type="button" className="small-action neutral" onClick={() => void showAllChanges()}>
            <ListRestart size={15} aria-hidden="true" />
            Tüm değişimleri göster
          </button>
        </div>
      )}
      <MessageLine notice={state.message} />
      {state.queueResult && <QueueResultPanel result={state.queueResult} />}
      <section className="panel form-panel price-stock-filters" aria-label="Filtreler">
        <label>
          XML Kaynağı
          <select
            value={state.sourceFilter}
            onChange={(event) => void setPriceStockFilter("sourceFilter", event.target.value)}
          >
            <option value="">Tüm kaynaklar</option>
            {sources.map((source) => (
              <option key={source.id} value={String(source.id)}>
                {source.name} / {source.supplier_name ?? ""}
              </option>
            ))}
          </select>
        </label>
        <label>
          Durum
          <select
            value={state.statusFilter}
            onChange={(event) => void setPriceStockFilter("statusFilter", event.target.value)}
          >
            {STATUS_OPTIONS.map(([value, label]) => (
              <option key={value} value={value}>
                {label}
              </option>
            ))}
          </select>
        </label>
        <label>
          Değişim tipi
          <select
            value={state.typeFilter}
            onChange={(event) => void setPriceStockFilter("typeFilter", event.target.value)}
          >
            {TYPE_OPTIONS.map(([value, label]) => (
              <option key={value} value={value}>
                {label}
              </option>
            ))}
          </select>
        </label>
      </section>
      <section className="panel table-panel price-stock-table-panel">
        <div className="panel-header compact">
          <div>
            <h2>Değişimler</h2>
            <p>{state.selection.length} değişim seçili</p>
          </div>
          <div className="price-stock-actions">
            <button
              type="button"
              className="primary-action secondary"
              disabled={state.isQueueing || noSelection}
              onClick={() => void queueSelectedChanges("stock_only")}
            >
              Sadece Stok Gönder
            </button>
            <button
              type="button"
              className="primary-action"
              disabled={state.isQueueing || noSelection}
              onClick={() => void queueSelectedChanges("price_stock")}
            >
              <Send size={17} aria-hidden="true" />
              {state.statusFilter === "failed" ? "Tekrar Kuyruğa Al" : "Fiyat + Stok Kuyruğa Al"}
            </button>
          </div>
        </div>
        <div className="data-table price-stock-table" role="table" aria-label="Değişimler">
          <div className="table-header price-stock-grid" role="row">
            <span role="columnheader" className="col-tick">
              <input
                type="checkbox"
                aria-label="Tüm değişimleri seç"
                checked={isAllSelected(state.selection, state.changes)}
                onChange={toggleAllChanges}
              />
            </span>
            {COLUMNS.map(([key, label]) => (
              <span key={key} role="columnheader" className={`col-${key}`}>
                {label}
              </span>
            ))}
          </div>
          {state.isLoading && <div className="empty-row">Değişimler yükleniyor.</div>}
          {!state.isLoading && state.changes.length === 0 && (
            <div className="empty-row">Bu filtreye uygun fiyat/stok değişimi yok.</div>
          )}
          {state.changes.map((change) => (
              <ChangeRow
                key={change.id}
                change={change}
                selected={state.selection.includes(change.id)}
                isHistoryOpen={state.openHistoryId === change.id}
                isHistoryLoading={state.loadingHistoryId === change.id}
                history={state.historyCache[change.id]}
                retryingJobId={state.retryingJobId}
              />
            ))}
        </div>
        <CappedListHint shown={state.changes.length} cap={CHANGE_LIMIT} noun="değişim" />
      </section>
    </section>
  );
}
