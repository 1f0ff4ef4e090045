import { CircleAlert, CircleCheck } from "lucide-react";
import type { ImportResult } from "../../lib/records/feedSources";

/** "Son Import": the last result held since the window was loaded, also after its dialog closed. */
export function LastImportPanel({ result }: { result: ImportResult }) {
  const failed = result.failed_items > 0 || result.first_error_message !== null;
  const Icon = failed ? CircleAlert : CircleCheck;
  return (
    <section className="panel feed-last-import-panel" aria-label="Son Import">
      <div className="panel-header compact">
        <h2>Son Import</h2>
        <Icon className={failed ? "feed-status-icon danger" : "status-icon"} size={22} aria-hidden="true" />
      </div>
      <dl className="status-list">
        <div>
          <dt>Batch</dt>
          <dd>#{result.batch_id}</dd>
        </div>
        <div>
          <dt>Toplam</dt>
          <dd>{result.total_items}</dd>
        </div>
        <div>
          <dt>Başarılı</dt>
          <dd>{result.imported_items}</dd>
        </div>
        <div>
          <dt>Hatalı</dt>
          <dd>{result.failed_items}</dd>
        </div>
        <div>
          <dt>Node</dt>
          <dd className="path-value" title={result.product_node_path}>
            {result.product_node_path}
          </dd>
        </div>
        {result.first_error_message && (
          <div>
            <dt>İlk Hata</dt>
            <dd className="feed-first-error">{result.first_error_message}</dd>
          </div>
        )}
      </dl>
    </section>
  );
}
