import { ChevronDown, ChevronUp, MoreHorizontal, ScanSearch } from "lucide-react";
import { formatDateTime } from "../../lib/dateFormat";
import { variantModeLabel } from "../../lib/labels";
import type { XmlSource } from "../../lib/records/feedSources";
import { CatalogReadinessPanel } from "./CatalogReadinessPanel";
import { LastImportSummary } from "./LastImportSummary";
import { actionButtonLabel, isActionDisabled, type ScreenBusy } from "./sourceCardFlags";
import { checkSummary, policySummary, type RecommendedAction, recommendedAction } from "./sourceCardModel";

/** What the cards' buttons do, each about the card's source. */
export interface SourceCardHandlers {
  runAction: (action: RecommendedAction, source: XmlSource) => void;
  toggleDetail: (source: XmlSource) => void;
  analyze: (source: XmlSource) => void;
  reviewCatalog: (source: XmlSource) => void;
  openHealth: (source: XmlSource) => void;
  openProducts: (source: XmlSource, issue: string | null) => void;
  viewPriceStock: (source: XmlSource) => void;
  editPolicy: (source: XmlSource) => void;
  deleteProducts: (source: XmlSource) => void;
  deleteSource: (source: XmlSource) => void;
}

interface SourceCardProps {
  source: XmlSource;
  expanded: boolean;
  highlighted: boolean;
  busy: ScreenBusy;
  handlers: SourceCardHandlers;
}

function ActionButton({ source, action, busy, handlers }: Omit<SourceCardProps, "expanded" | "highlighted"> & { action: RecommendedAction }) {
  return (
    <button
      type="button"
      className={`small-action feed-action-button ${action.tone}`}
      disabled={isActionDisabled(action, source, busy)}
      onClick={() => handlers.runAction(action, source)}
    >
      {actionButtonLabel(action, source, busy)}
    </button>
  );
}

/** One feed source: its state and recommended action, its figures, and its detail panel when open. */
export function SourceCard({ source, expanded, highlighted, busy, handlers }: SourceCardProps) {
  const action = recommendedAction(source, busy.isAutoJobWorkerEnabled);
  const importing = busy.isImportingSourceId === source.id;
  const deleteBlocked = busy.isAnalyzing || busy.isDeleting || importing;
  const address = source.source_url || source.file_path || "-";
  const classes = ["feed-source-card", action.tone, highlighted ? "feed-focus-highlight" : ""];
  return (
    <article className={classes.join(" ").trim()} aria-label={source.name} data-source-id={source.id}>
      <div className="feed-card-main">
        <div className="feed-card-identity">
          <span className="feed-avatar" aria-hidden="true">
            {source.supplier_name.slice(0, 2).toLocaleUpperCase("tr-TR")}
          </span>
          <div>
            <h3>{source.name}</h3>
            <span className="feed-card-supplier">{source.supplier_name}</span>
            <span className="feed-card-address" title={address}>
              XML adresi: <span className="path-value">{address}</span>
            </span>
          </div>
        </div>
        <div className={`feed-operation ${action.tone}`}>
          <span className={`status-badge slim feed-state-badge ${action.tone}`}>{action.label}</span>
          <strong>{action.title}</strong>
          <small>{action.detail}</small>
          <ActionButton source={source} action={action} busy={busy} handlers={handlers} />
        </div>
      </div>
      <dl className="feed-card-facts">
        <div>
          <dt>Ürün</dt>
          <dd>{source.product_count}</dd>
        </div>
        <div>
          <dt>Varyant modu</dt>
          <dd>{variantModeLabel(source.variant_mode)}</dd>
        </div>
        <div>
          <dt>Ürün node</dt>
          <dd className="path-value" title={source.product_node_path ?? undefined}>
            {source.product_node_path || "-"}
          </dd>
        </div>
        <div className="feed-card-fact-wide">
          <dt>Eksik ürün politikası</dt>
          <dd>{policySummary(source)}</dd>
        </div>
        <div className="feed-card-fact-wide">
          <dt>Fiyat/Stok kontrolü</dt>
          <dd>{checkSummary(source)}</dd>
        </div>
      </dl>
      <div className="feed-card-actions">
        <button type="button" className="small-action" onClick={() => handlers.toggleDetail(source)}>
          {expanded ? <ChevronUp size={16} aria-hidden="true" /> : <ChevronDown size={16} aria-hidden="true" />}
          {expanded ? "Detayı Kapat" : "Detay"}
        </button>
        <button
          type="button"
          className="small-action"
          disabled={busy.isAnalyzing}
          onClick={() => handlers.analyze(source)}
        >
          <ScanSearch size={16} aria-hidden="true" />
          Analiz
        </button>
        <details className="feed-more-actions">
          <summary className="small-action">
            <MoreHorizontal size={16} aria-hidden="true" />
            Diğer işlemler
          </summary>
          {/* A chosen action folds the menu away again. */}
          <div
            className="feed-more-menu"
            onClick={(event) => {
              if ((event.target as HTMLElement).closest("button")) {
                event.currentTarget.closest("details")?.removeAttribute("open");
              }
            }}
          >
            <button
              type="button"
              className="small-action"
              disabled={busy.isLoadingXmlSourceHealth}
              onClick={() => handlers.openHealth(source)}
            >
              Sorunları İncele
            </button>
            <button type="button" className="small-action" onClick={() => handlers.openProducts(source, null)}>
              Ürün havuzunda göster
            </button>
            <button type="button" className="small-action" onClick={() => handlers.viewPriceStock(source)}>
              Değişimleri Gör
            </button>
            <button
              type="button"
              className="small-action"
              disabled={busy.isSavingMissingPolicy}
              onClick={() => handlers.editPolicy(source)}
            >
              Politika
            </button>
            <button
              type="button"
              className="small-action danger"
              disabled={deleteBlocked || source.product_count === 0}
              onClick={() => handlers.deleteProducts(source)}
            >
              Ürünleri Sil
            </button>
            <button
              type="button"
              className="small-action danger"
              disabled={deleteBlocked}
              onClick={() => handlers.deleteSource(source)}
            >
              Sil
            </button>
          </div>
        </details>
      </div>
      {expanded && (
        <SourceDetailPanel source={source} action={action} busy={busy} handlers={handlers} />
      )}
    </article>
  );
}

interface DetailProps {
  source: XmlSource;
  action: RecommendedAction;
  busy: ScreenBusy;
  handlers: SourceCardHandlers;
}

function SourceDetailPanel({ source, action, busy, handlers }: DetailProps) {
  const importing = busy.isImportingSourceId === source.id;
  const figures: ReadonlyArray<[string, string | number, string]> = [
    ["Fiyat/Stok bekleyen", source.pending_price_stock_changes, "Henüz kuyruğa alınmamış değişim"],
    ["Fiyat/Stok kuyrukta", source.queued_price_stock_changes, "Pazaryeri iş kuyruğunda"],
    ["Fiyat/Stok hatalı", source.failed_price_stock_changes, "Tekrar kontrol gerektiren kayıt"],
    ["Son kontrol", formatDateTime(source.last_price_stock_checked_at), checkSummary(source)],
  ];
  return (
    <section className="feed-detail" aria-label={`${source.name} detayları`}>
      <header className="feed-detail-head">
        <div>
          <h4>{source.name} detayları</h4>
          <span>Import geçmişi, katalog hazırlığı, fiyat/stok ve politika durumu</span>
        </div>
        <small>Son güncelleme: {formatDateTime(source.updated_at)}</small>
      </header>
      <div className="feed-detail-grid">
        <div className={`feed-next-step ${action.tone}`}>
          <span className="section-kicker">Sıradaki önerilen işlem</span>
          <strong>{action.title}</strong>
          <small>{action.detail}</small>
          <ActionButton source={source} action={action} busy={busy} handlers={handlers} />
        </div>
        <LastImportSummary source={source} />
      </div>
      <CatalogReadinessPanel
        source={source}
        reviewDisabled={busy.isAnalyzing || importing}
        onHealth={() => handlers.openHealth(source)}
        onReviewCatalog={() => handlers.reviewCatalog(source)}
        onProducts={(issue) => handlers.openProducts(source, issue)}
      />
      <dl className="feed-figure-row four">
        {figures.map(([label, value, note]) => (
          <div key={label}>
            <dt>{label}</dt>
            <dd>{value}</dd>
            <small>{note}</small>
          </div>
        ))}
      </dl>
    </section>
  );
}
