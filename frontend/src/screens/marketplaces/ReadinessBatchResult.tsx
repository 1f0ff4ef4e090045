import { formatCount } from "../../lib/numberFormat";
import { readinessRefusal } from "../../lib/readinessRefusal";
import type { EnqueuePublishProductsBatchResult } from "../../lib/records/jobs";
import { closeBatchResult, openBatchFailureFix } from "./readinessActions";
import { firstIssueOfFailure, readinessFixLabel } from "./readinessHelpers";
import { SHOWN_BATCH_FAILURES } from "./readinessModel";
import type { ReadinessState } from "./readinessState";
import { RefusalReasons } from "./RefusalReasons";

interface BatchResultProps {
  state: ReadinessState;
  batch: EnqueuePublishProductsBatchResult;
}

/** The last batch: its counts and the first refused products, each with its fix button. */
export function ReadinessBatchResult({ state, batch }: BatchResultProps) {
  const shown = batch.failures.slice(0, SHOWN_BATCH_FAILURES);
  const more = batch.failures.length - shown.length;
  const itemOf = (productId: number) =>
    state.result?.items.find((item) => item.product_id === productId);
  return (
    <div
      className={batch.failed_count > 0 ? "readiness-batch has-failures" : "readiness-batch success"}
      role="region"
      aria-label="Toplu İşlem Sonucu"
    >
      <div className="readiness-batch-head">
        <div>
          <strong>Toplu İşlem Sonucu</strong>
          <small>{`${batch.queued_count} ürün kuyruğa alındı`}</small>
        </div>
        <button type="button" className="small-action neutral" onClick={closeBatchResult}>
          Kapat
        </button>
      </div>
      <div className="readiness-batch-tiles">
        {(
          [
            ["Seçilen", batch.requested_count],
            ["Başarılı", batch.queued_count],
            ["Hatalı", batch.failed_count],
          ] as const
        ).map(([label, value]) => (
          <div key={label}>
            <span>{label}</span>
            <strong>{formatCount(value)}</strong>
          </div>
        ))}
      </div>
      {shown.length > 0 && (
        <ul className="readiness-batch-failures">
          {shown.map((failure) => (
            <li key={failure.product_id}>
              <strong>{`Ürün #${failure.product_id}`}</strong>
              <FailureText error={failure.error} />
              <button
                type="button"
                className="fix-action"
                onClick={() => openBatchFailureFix(failure)}
              >
                {readinessFixLabel(firstIssueOfFailure(failure.error, itemOf(failure.product_id)))}
              </button>
            </li>
          ))}
          {more > 0 && <li className="readiness-more">{`+${more} hata daha`}</li>}
        </ul>
      )}
    </div>
  );
}

/** A refused product's error: its gaps as a list when it is a readiness refusal. */
function FailureText({ error }: { error: string }) {
  const refusal = readinessRefusal(error);
  return <span>{refusal ? <RefusalReasons refusal={refusal} /> : error}</span>;
}
