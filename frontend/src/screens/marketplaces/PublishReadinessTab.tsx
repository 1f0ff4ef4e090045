import { ListChecks, RefreshCw, Send } from "lucide-react";
import { useEffect } from "react";
import { CappedListHint, RECENTLY_UPDATED_REACH } from "../../components/CappedListHint";
import { useStoreState } from "../../lib/store";
import { formatCount } from "../../lib/numberFormat";
import type { ProductReadinessListResult } from "../../lib/records/publishing";
import {
  chooseReadinessFilter,
  closePreview,
  goToReadinessOffset,
  loadReadiness,
  loadReadinessOnce,
  queueTickedProducts,
  togglePageTicks,
} from "./readinessActions";
import {
  pagination,
  rangeLine,
  READINESS_FILTERS,
  READINESS_LIST_LIMIT,
  READINESS_TILES,
  readinessFilterCount,
  readinessTileTone,
  readyIdsOf,
  tickedReadyIds,
} from "./readinessModel";
import { readinessStore, type ReadinessState } from "./readinessState";
import { ReadinessBatchResult } from "./ReadinessBatchResult";
import { ReadinessItemRow } from "./ReadinessItemRow";
import { WorkflowMessage } from "./WorkflowMessage";
import "./publish-tabs.css";

/** The Trendyol readiness of the product pool: counts, filters, one page, and the queueing. */
export function PublishReadinessTab() {
  const state = useStoreState(readinessStore);
  useEffect(() => loadReadinessOnce(), []);
  const { result, isLoading } = state;
  return (
    <section className="panel marketplace-workflow-panel">
      <div className="panel-header">
        <div>
          <h2>Gönderim Hazırlığı</h2>
          <p>
            Yalnızca ürün havuzunda yönetilen kayıtların Trendyol’a gönderilmeden önce eksik
            kategori, marka, görsel, varyant ve zorunlu attribute durumunu kontrol edin.
            Pazaryerinden izleme/eşleştirme amacıyla içeri alınan kayıtlar bu kontrole dahil
            edilmez.
          </p>
        </div>
        <button
          type="button"
          className="small-action neutral"
          disabled={isLoading}
          onClick={() => void loadReadiness()}
        >
          <RefreshCw size={15} aria-hidden="true" className={isLoading ? "spin" : undefined} />
          {isLoading ? "Kontrol ediliyor" : "Yeniden Kontrol Et"}
        </button>
      </div>

      <WorkflowMessage notice={state.message} isWorking={isLoading} />

      <div className="product-readiness-summary" role="region" aria-label="Gönderim hazırlığı özeti">
        {READINESS_TILES.map((tile) => {
          const count = result?.[tile.count] ?? 0;
          return (
            <div key={tile.label} className={`product-readiness-stat ${readinessTileTone(tile.tone, count)}`}>
              <span>{tile.label}</span>
              <strong>{formatCount(count)}</strong>
            </div>
          );
        })}
      </div>
      <CappedListHint
        shown={result?.checked_count ?? 0}
        cap={READINESS_LIST_LIMIT}
        noun="ürün"
        keeps="newest"
        verb="kontrol edildi"
        reach={RECENTLY_UPDATED_REACH}
      />

      {result && <ReadinessFilters result={result} filter={state.filter} isLoading={isLoading} />}
      {result && <BulkBar state={state} result={result} />}
      {state.batchResult && <ReadinessBatchResult state={state} batch={state.batchResult} />}
      {state.preview && (
        <div className="payload-preview">
          <div className="payload-preview-head">
            <div>
              <strong>Trendyol payload önizlemesi</strong>
              <small>{`Ürün #${state.preview.product_id} · ${state.preview.marketplace_code}`}</small>
            </div>
            <button type="button" className="small-action neutral" onClick={closePreview}>
              Kapat
            </button>
          </div>
          <pre>{JSON.stringify(state.preview.request_body, null, 2)}</pre>
        </div>
      )}
      {result ? (
        <ReadinessList state={state} result={result} />
      ) : (
        <div className="empty-row empty-state">
          <strong>Kontrol başlatılmadı.</strong>
          <span>
            Yeniden Kontrol Et, ürün havuzunun son güncellenen 2.000 ürününü Trendyol kurallarına
            göre tarar.
          </span>
        </div>
      )}
    </section>
  );
}

interface FiltersProps {
  result: ProductReadinessListResult;
  filter: string;
  isLoading: boolean;
}

function ReadinessFilters({ result, filter, isLoading }: FiltersProps) {
  return (
    <div className="readiness-filters" role="group" aria-label="Gönderim hazırlığı filtreleri">
      {READINESS_FILTERS.map((entry) => (
        <button
          key={entry.key}
          type="button"
          className={entry.key === filter ? "ghost-action active" : "ghost-action"}
          aria-pressed={entry.key === filter}
          disabled={isLoading}
          onClick={() => void chooseReadinessFilter(entry.key)}
        >
          {entry.label}
          <span>{formatCount(readinessFilterCount(result, entry.key))}</span>
        </button>
      ))}
    </div>
  );
}

function BulkBar({ state, result }: { state: ReadinessState; result: ProductReadinessListResult }) {
  const ready = readyIdsOf(result);
  if (ready.length === 0) return null;
  const ticked = tickedReadyIds(result, state.selection);
  const queueing = state.isBatchBusy || state.enqueuingId !== null;
  return (
    <div className="readiness-bulk-bar">
      <label>
        <input
          type="checkbox"
          checked={ticked.length === ready.length}
          disabled={queueing}
          onChange={togglePageTicks}
        />
        Bu sayfadaki hazır ürünleri seç
      </label>
      <span>{`${formatCount(ticked.length)} hazır ürün seçili`}</span>
      <button
        type="button"
        className="small-action primary-small"
        disabled={queueing || ticked.length === 0}
        onClick={() => void queueTickedProducts()}
      >
        <Send size={15} aria-hidden="true" />
        {state.isBatchBusy ? "Kuyruğa Alınıyor" : "Seçilenleri Kuyruğa Al"}
      </button>
    </div>
  );
}

function ReadinessList({ state, result }: { state: ReadinessState; result: ProductReadinessListResult }) {
  if (result.items.length === 0) {
    const none = result.checked_count === 0;
    return (
      <div className="empty-row empty-state">
        <strong>{none ? "Kontrol edilecek ürün yok." : "Bu filtrede ürün yok."}</strong>
        <span>
          {none
            ? "Ürün havuzuna ürün eklendiğinde burada Trendyol gönderim hazırlığı görünecek."
            : "Bu filtreye uyan ürün bulunamadı. Başka bir filtre seçerek ürünleri görüntüleyebilirsiniz."}
        </span>
      </div>
    );
  }
  const range = rangeLine(result, state.filter);
  const pages = pagination(result);
  return (
    <>
      <div className="product-readiness-list" role="list" aria-label="Gönderim hazırlığı listesi">
        {result.items.map((item) => (
          <ReadinessItemRow key={item.product_id} state={state} item={item} />
        ))}
      </div>
      {range && (
        <p className="readiness-range">
          <ListChecks size={15} aria-hidden="true" />
          {range}
        </p>
      )}
      {pages && (
        <div className="readiness-pages">
          <button
            type="button"
            className="ghost-action"
            disabled={state.isLoading || pages.previousOffset === null}
            onClick={() => void goToReadinessOffset(pages.previousOffset ?? 0)}
          >
            Önceki
          </button>
          <span>{`Sayfa ${pages.page} / ${pages.pages}`}</span>
          <button
            type="button"
            className="ghost-action"
            disabled={state.isLoading || pages.nextOffset === null}
            onClick={() => void goToReadinessOffset(pages.nextOffset ?? 0)}
          >
            Sonraki
          </button>
        </div>
      )}
    </>
  );
}
