import { RefreshCw } from "lucide-react";
import { useEffect } from "react";
import type { Notice } from "../../lib/notice";
import { formatCount } from "../../lib/numberFormat";
import { marketplaceAccountStore } from "../../lib/state/marketplaceAccountState";
import { useStoreState } from "../../lib/store";
import { trendyolAccountOf } from "./marketplaceOverview";
import { loadPublishLogs, setPublishLogFilter } from "./publishLogActions";
import { PUBLISH_LOG_FILTERS, publishLogView } from "./publishLogModel";
import { publishLogStore } from "./publishLogState";
import { PublishLogRow } from "./PublishLogRow";
import { WorkflowMessage } from "./WorkflowMessage";
import "./publish-tabs.css";

/** Every product's last publication to Trendyol, with the issues read out of the answer. */
export function PublishLogTab({ accountMessage }: { accountMessage: Notice | null }) {
  const state = useStoreState(publishLogStore);
  const { accounts } = useStoreState(marketplaceAccountStore);
  const accountMarketplaceId = trendyolAccountOf(accounts)?.marketplace_id ?? null;
  useEffect(() => {
    if (accountMarketplaceId !== null) void loadPublishLogs(accountMarketplaceId);
  }, [accountMarketplaceId]);

  const { shown, counts } = publishLogView(state.rows, state.filter);
  const tiles = [
    ["Gösterilen", counts.shown, "neutral"],
    ["Aksiyon gerekiyor", counts.needsAction, "danger"],
    ["Başarılı", counts.success, "ready"],
    ["Bekliyor", counts.waiting, "warning"],
    ["Hatalı", counts.failed, "danger"],
  ] as const;
  return (
    <section className="panel marketplace-workflow-panel">
      <div className="panel-header">
        <div>
          <h2>Pazaryeri Logları</h2>
          <p>Trendyol ürün gönderimi, batch takibi ve son işlem sonuçlarını ürün bazında izleyin.</p>
        </div>
        <div className="publish-log-controls">
          <select
            className="compact-select"
            aria-label="Gönderim filtresi"
            value={state.filter}
            onChange={(event) => setPublishLogFilter(event.target.value)}
          >
            {PUBLISH_LOG_FILTERS.map(([value, label]) => (
              <option key={value} value={value}>
                {label}
              </option>
            ))}
          </select>
          <button
            type="button"
            className="small-action neutral"
            disabled={state.isLoading}
            onClick={() => void loadPublishLogs()}
          >
            <RefreshCw size={15} aria-hidden="true" className={state.isLoading ? "spin" : undefined} />
            Yenile
          </button>
        </div>
      </div>

      <div className="marketplace-publish-sync-summary" role="region" aria-label="Gönderim özeti">
        {tiles.map(([label, value, tone]) => (
          <div key={label} className={`product-readiness-stat ${tone}`}>
            <span>{label}</span>
            <strong>{formatCount(value)}</strong>
          </div>
        ))}
      </div>

      <WorkflowMessage notice={state.message} isWorking={state.isLoading} />

      {accountMessage && (
        <div className="publish-log-account-note">
          <strong>Son genel işlem</strong>
          <span>{accountMessage.text}</span>
        </div>
      )}

      {shown.length === 0 ? (
        <div className="empty-row empty-state">
          <strong>Bu filtrede gönderim kaydı yok.</strong>
          <span>
            Gönderim Hazırlığı sekmesinden hazır ürünleri kuyruğa aldığınızda sonuçlar burada
            izlenir.
          </span>
        </div>
      ) : (
        <div className="publish-log-list" role="list" aria-label="Gönderim kayıtları">
          {shown.map((row) => (
            <PublishLogRow key={row.id} state={state} row={row} />
          ))}
        </div>
      )}
    </section>
  );
}
