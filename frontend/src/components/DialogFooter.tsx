import { Save } from "lucide-react";
import type { Notice } from "../lib/notice";
import { FormMessage } from "./FormMessage";
import "./dialogs.css";

interface DialogFooterProps {
  /** The dialog's last outcome; its hint stands in the line while there is none. */
  notice: Notice | null;
  hint: string;
  isSaving: boolean;
  saveLabel: string;
  onCancel: () => void;
}

/** An edit dialog's message line with its "Vazgeç" and submit buttons. */
export function DialogFooter({ notice, hint, isSaving, saveLabel, onCancel }: DialogFooterProps) {
  return (
    <div className="form-footer dialog-footer">
      <FormMessage notice={notice} hint={hint} />
      <div className="modal-actions">
        <button type="button" className="primary-action secondary" onClick={onCancel}>
          Vazgeç
        </button>
        <button type="submit" className="primary-action" disabled={isSaving}>
          <Save size={18} aria-hidden="true" />
          {isSaving ? "Kaydediliyor" : saveLabel}
        </button>
      </div>
    </div>
  );
}
