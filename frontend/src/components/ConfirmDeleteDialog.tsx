import { Trash2 } from "lucide-react";
import type { ReactNode } from "react";
import type { Notice } from "../lib/notice";
import { DialogHeader } from "./DialogHeader";
import { MessageLine } from "./MessageLine";
import { Modal } from "./Modal";

interface ConfirmDeleteDialogProps {
  titleId: string;
  title: string;
  subtitle?: string;
  /** While the deletion runs every control of the dialog is off. */
  isBusy: boolean;
  confirmLabel: string;
  /** The screen's message line, repeated here: the screen's own line lies behind the backdrop. */
  message: Notice | null;
  onConfirm: () => void;
  onCancel: () => void;
  /** What the deletion removes. */
  children: ReactNode;
}

/** The confirmation before something is deleted; only its own controls (and Escape) close it. */
export function ConfirmDeleteDialog(props: ConfirmDeleteDialogProps) {
  const { isBusy, onConfirm, onCancel } = props;
  return (
    <Modal
      className="confirm-modal"
      labelledBy={props.titleId}
      onClose={onCancel}
      closeDisabled={isBusy}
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
        <MessageLine notice={props.message} />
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
    </Modal>
  );
}
