import { X } from "lucide-react";

interface DialogHeaderProps {
  titleId: string;
  title: string;
  subtitle?: string;
  closeDisabled?: boolean;
  onClose: () => void;
}

/** A dialog's title, what it is about, and its close button. */
export function DialogHeader({ titleId, title, subtitle, closeDisabled, onClose }: DialogHeaderProps) {
  return (
    <header className="modal-header">
      <div>
        <h2 id={titleId}>{title}</h2>
        {subtitle && <p>{subtitle}</p>}
      </div>
      <button
        type="button"
        className="icon-button"
        aria-label="Kapat"
        disabled={closeDisabled}
        onClick={onClose}
      >
        <X size={20} aria-hidden="true" />
      </button>
    </header>
  );
}
