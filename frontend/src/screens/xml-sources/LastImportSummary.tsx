import type { XmlSource } from "../../lib/records/feedSources";
import { lastImportSummary } from "./importModel";

/** The account of the source's last import batch inside its card. */
export function LastImportSummary({ source }: { source: XmlSource }) {
  const summary = lastImportSummary(source);
  return (
    <div className="feed-last-import">
      <div className="feed-last-import-head">
        <strong>Son import</strong>
        <span className="feed-status-word">{summary.statusLabel}</span>
      </div>
      {summary.figures && (
        <dl className="feed-last-import-figures">
          {summary.figures.map((figure) => (
            <div key={figure.label}>
              <dt>{figure.label}</dt>
              <dd>{figure.value}</dd>
            </div>
          ))}
        </dl>
      )}
      <p>{summary.line}</p>
      {summary.note && <p className="feed-last-import-note">{summary.note}</p>}
    </div>
  );
}
