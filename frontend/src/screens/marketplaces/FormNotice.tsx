import { MessageLine } from "../../components/MessageLine";
import type { AccountForm } from "./accountFormModel";

/** The outcome of a form's button, beside that button rather than at the top of the screen. */
export function FormNotice({ form, of }: { form: AccountForm; of: "connection" | "defaults" }) {
  return form.formNotice?.form === of ? <MessageLine notice={form.formNotice.notice} /> : null;
}
