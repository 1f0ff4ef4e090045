import { Check, Pencil, Trash2, X } from "lucide-react";
import type { ReactNode } from "react";

interface RowButtonProps {
  label: string;
  danger?: boolean;
  disabled: boolean;
  onClick: () => void;
  children: ReactNode;
}

function RowButton({ label, danger, disabled, onClick, children }: RowButtonProps) {
  return (
    <button
      type="button"
      className={danger ? "icon-table-action danger" : "icon-table-action"}
      aria-label={label}
      title={label}
      disabled={disabled}
      onClick={onClick}
    >
      {children}
    </button>
  );
}

interface RowEditActionsProps {
  isEditing: boolean;
  disabled: boolean;
  onEdit: () => void;
  onSave: () => void;
  onCancel: () => void;
  onDelete: () => void;
}

/** A dictionary row's buttons: edit (or save and cancel while editing) and delete. */
export function RowEditActions(props: RowEditActionsProps) {
  const { disabled } = props;
  return (
    <div className="row-actions">
      {props.isEditing ? (
        <>
          <RowButton label="Kaydet" disabled={disabled} onClick={props.onSave}>
            <Check size={15} aria-hidden="true" />
          </RowButton>
          <RowButton label="İptal" disabled={disabled} onClick={props.onCancel}>
            <X size={15} aria-hidden="true" />
          </RowButton>
        </>
      ) : (
        <RowButton label="Düzenle" disabled={disabled} onClick={props.onEdit}>
          <Pencil size={15} aria-hidden="true" />
        </RowButton>
      )}
      <RowButton label="Sil" danger disabled={disabled} onClick={props.onDelete}>
        <Trash2 size={15} aria-hidden="true" />
      </RowButton>
    </div>
  );
}
