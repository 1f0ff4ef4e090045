import type { Notice } from "../lib/notice";

/**
 * A screen's or panel's message line. A failure is drawn in the danger tone and announced at once;
 * any other outcome is a polite status.
 */
export function MessageLine({ notice }: { notice: Notice | null }) {
  if (!notice) return null;
  const failed = notice.tone === "danger";
  return (
    <div className={failed ? "inline-message danger" : "inline-message"} role={failed ? "alert" : "status"}>
      {notice.text}
    </div>
  );
}
