import { Save } from "lucide-react";
import "./dialogs.css";

interface DialogFooterProps {
  /** The dialog's message line: the last outcome, or its hint while there is none. */
  message: string;
  isSaving: boolean;
  saveLabel: string;
  onCancel: () => void;
}

/** An edit dialog's message line with its "Vazgeç" and submit buttons. */
export function DialogFooter({ message, isSaving, saveLabel, onCancel }: DialogFooterProps) {
  return (
    <div className="form-footer dialog-footer">
      <span className="form-message" role="status">
        {message}
      </span>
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
