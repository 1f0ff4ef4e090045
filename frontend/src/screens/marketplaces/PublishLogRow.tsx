import { RefreshCw, ScanSearch, Send } from "lucide-react";
import { formatDateTime } from "../../lib/dateFormat";
import { batchStateLabel, publishStatusClass, publishStatusLabel } from "../../lib/publicationLabels";
import type { MarketplacePublishSyncDto } from "../../lib/records/publishing";
import {
  handlePublishIssue,
  openLogReadinessFix,
  recheckPublishBatch,
  resendPublishRow,
} from "./publishLogActions";
import { type IssueCard, issueActionLabel, isRowAwaiting, publishIssueCards } from "./publishLogModel";
import type { PublishLogState } from "./publishLogState";
import { readinessFixHint, readinessFixLabel } from "./readinessHelpers";

interface RowProps {
  state: PublishLogState;
  row: MarketplacePublishSyncDto;
}

/** One product's last publication: product, state, batch, the answer's issues and the actions. */
export function PublishLogRow({ state, row }: RowProps) {
  const status = row.last_publish_status || "unknown";
  const awaiting = isRowAwaiting(row);
  const cards = publishIssueCards(row, awaiting);
  const recheckingThis = state.recheckingRowId === row.id;
  const resendingThis = state.resendingRowId === row.id;
  const readiness = state.readinessByRow[row.id];
  const checkedAt = row.last_publish_batch_checked_at
    ? ` · ${formatDateTime(row.last_publish_batch_checked_at)}`
    : "";
  return (
    <article className="marketplace-publish-sync-row" role="listitem">
      <div className="publish-log-product">
        <small>{`Ürün #${row.product_id}`}</small>
        <strong>{row.product_name}</strong>
        <span>{`${row.brand || "Marka yok"} · ${row.category_path || "Kategori yok"}`}</span>
      </div>
      <div className="publish-log-state">
        <span className={`status-badge ${publishStatusClass(status)}`}>
          {publishStatusLabel(status)}
        </span>
        <small>
          {row.last_published_at
            ? `Son gönderim: ${formatDateTime(row.last_published_at)}`
            : "Gönderim tarihi yok"}
        </small>
      </div>
      <div className="publish-log-batch">
        <small>Batch ID</small>
        <strong>{row.last_publish_batch_id || "-"}</strong>
        <small>{`Durum: ${row.last_publish_batch_status ? batchStateLabel(row.last_publish_batch_status) : "-"}${checkedAt}`}</small>
      </div>
      <div className="publish-log-result">
        <small>Trendyol kayıt</small>
        <strong>{row.external_product_id || "-"}</strong>
        <p>{row.last_publish_message || "Mesaj yok"}</p>
        {cards.map((card, index) => (
          <IssueCardView
            key={`${index}-${card.field}`}
            card={card}
            isRechecking={recheckingThis}
            onAction={() => handlePublishIssue(card, row)}
          />
        ))}
        {readiness &&
          (readiness.status === "ready" ? (
            <div className="publish-issue-card success">
              <strong>Son hazırlık kontrolü</strong>
              <span>Ürün gönderime hazır.</span>
              <small>{formatDateTime(readiness.checked_at)}</small>
            </div>
          ) : (
            readiness.missing_fields.map((gap, index) => (
              <div key={`${index}-${gap}`} className="publish-issue-card failed">
                <strong>Hazırlık eksiği</strong>
                <span>{gap}</span>
                <small>{readinessFixHint(gap)}</small>
                <button
                  type="button"
                  className="fix-action"
                  onClick={() => openLogReadinessFix(gap, row)}
                >
                  {readinessFixLabel(gap)}
                </button>
              </div>
            ))
          ))}
      </div>
      <div className="publish-log-actions">
        <button
          type="button"
          className="small-action primary-small"
          disabled={state.resendingRowId !== null || recheckingThis}
          onClick={() => void resendPublishRow(row)}
        >
          {resendingThis ? (
            <RefreshCw size={15} aria-hidden="true" className="spin" />
          ) : (
            <Send size={15} aria-hidden="true" />
          )}
          {resendingThis ? "Kuyruğa alınıyor" : "Tekrar Gönder"}
        </button>
        <button
          type="button"
          className="small-action neutral"
          disabled={!row.last_publish_batch_id || recheckingThis || resendingThis || !awaiting}
          onClick={() => void recheckPublishBatch(row)}
        >
          <ScanSearch size={15} aria-hidden="true" />
          {recheckingThis ? "Kuyruğa alınıyor" : "Batch Kontrol Et"}
        </button>
      </div>
    </article>
  );
}

interface IssueCardProps {
  card: IssueCard;
  isRechecking: boolean;
  onAction: () => void;
}

function IssueCardView({ card, isRechecking, onAction }: IssueCardProps) {
  const waiting = card.action_kind === "recheck" && isRechecking;
  return (
    <div className={`publish-issue-card ${card.tone}`}>
      <strong>{card.field}</strong>
      <span>{card.problem}</span>
      {card.identifier !== "" && <small>{card.identifier}</small>}
      <small>{card.action}</small>
      {card.action_kind !== "none" && (
        <button type="button" className="fix-action" disabled={waiting} onClick={onAction}>
          {waiting ? "Kontrol kuyruğunda" : issueActionLabel(card)}
        </button>
      )}
    </div>
  );
}
