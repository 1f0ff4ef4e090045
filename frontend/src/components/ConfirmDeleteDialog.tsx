import { Trash2 } from "lucide-react";
import type { ReactNode } from "react";
import { DialogHeader } from "./DialogHeader";

interface ConfirmDeleteDialogProps {
  titleId: string;
  title: string;
  subtitle?: string;
  /** While the deletion runs every control of the dialog is off. */
  isBusy: boolean;
  confirmLabel: string;
  /** The screen's message line, repeated here: the screen's own line lies behind the backdrop. */
  message: string | null;
  /** The message line's own class beside "inline-message". */
  messageClassName: string;
  onConfirm: () => void;
  onCancel: () => void;
  /** What the deletion removes. */
  children: ReactNode;
}

/** The confirmation before something is deleted; only its own controls close it. */
export function ConfirmDeleteDialog(props: ConfirmDeleteDialogProps) {
  const { isBusy, message, onConfirm, onCancel } = props;
  return (
    <div className="modal-backdrop">
      <section
        className="modal-panel confirm-modal"
        role="dialog"
        aria-modal="true"
        aria-labelledby={props.titleId}
      >
        <DialogHeader
          titleId={props.titleId}
          title={props.title}
          subtitle={props.subtitle}
          closeDisabled={isBusy}
          onClose={onCancel}
        />
        <div className="confirm-modal-body">
          {props.children}
          {message && (
            <div className={`inline-message ${props.messageClassName}`} role="status">
              {message}
            </div>
          )}
          <div className="modal-actions">
            <button
              type="button"
              className="primary-action secondary"
              disabled={isBusy}
              onClick={onCancel}
            >
              Vazgeç
            </button>
            <button
              type="button"
              className="primary-action danger"
              disabled={isBusy}
              onClick={onConfirm}
            >
              <Trash2 size={18} aria-hidden="true" />
              {props.confirmLabel}
            </button>
          </div>
        </div>
      </section>
    </div>
  );
}
