import type { Notice } from "../lib/notice";

interface FormMessageProps {
  notice: Notice | null;
  /** What the line says while there is no outcome to show. */
  hint?: string;
}

/** The short status beside a form's buttons; a failure stands out in the danger tone. */
export function FormMessage({ notice, hint }: FormMessageProps) {
  const failed = notice?.tone === "danger";
  return (
    <span className={failed ? "form-message danger" : "form-message"} role={failed ? "alert" : "status"}>
      {notice?.text ?? hint}
    </span>
  );
}
