import { Info, LoaderCircle } from "lucide-react";
import type { Notice } from "../../lib/notice";
import { readinessRefusal } from "../../lib/readinessRefusal";
import { RefusalReasons } from "./RefusalReasons";

/**
 * The message line of the readiness and log tabs: a turning icon while the tab reads, else an
 * information mark; a failure in the danger tone and announced at once, a refused publish with its
 * gaps listed.
 */
export function WorkflowMessage({ notice, isWorking }: { notice: Notice | null; isWorking: boolean }) {
  if (!notice) return null;
  const failed = notice.tone === "danger";
  const refusal = failed ? readinessRefusal(notice.text) : null;
  const classes = ["readiness-message", isWorking ? "working" : "", failed ? "danger" : ""]
    .filter(Boolean)
    .join(" ");
  return (
    <div className={classes} role={failed ? "alert" : "status"}>
      {isWorking ? (
        <LoaderCircle size={16} aria-hidden="true" className="spin" />
      ) : (
        <Info size={16} aria-hidden="true" />
      )}
      <span>{refusal ? <RefusalReasons refusal={refusal} /> : notice.text}</span>
    </div>
  );
}
