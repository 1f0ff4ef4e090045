import type { ReadinessRefusal } from "../../lib/readinessRefusal";
import { readinessFixHint, readinessFixLabel } from "./readinessHelpers";
import "./refusal-reasons.css";

interface RefusalReasonsProps {
  refusal: ReadinessRefusal;
  /** Opens where a gap is closed; without it each gap says only how it is closed. */
  onFix?: (reason: string) => void;
}

/** A refused publish: its gaps one under another, each with how it is closed. */
export function RefusalReasons({ refusal, onFix }: RefusalReasonsProps) {
  return (
    <div className="refusal-reasons">
      <strong>{`${refusal.lead}:`}</strong>
      <ul>
        {refusal.reasons.map((reason, index) => (
          <li key={`${index}-${reason}`}>
            <span>{reason}</span>
            <small>{readinessFixHint(reason)}</small>
            {onFix && (
              <button type="button" className="fix-action" onClick={() => onFix(reason)}>
                {readinessFixLabel(reason)}
              </button>
            )}
          </li>
        ))}
      </ul>
    </div>
  );
}
