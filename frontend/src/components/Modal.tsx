import { type ReactNode, useEffect, useLayoutEffect, useRef } from "react";
import { holdDialogFocus } from "./dialogFocus";
import "./dialogs.css";

interface ModalProps {
  /** Classes of the panel beside "modal-panel", such as "confirm-modal". */
  className?: string;
  /** The id of the dialog's title, or a name when the title is not the right one to read out. */
  labelledBy?: string;
  label?: string;
  /** What the dialog's close button does; Escape does the same, and nothing while it is off. */
  onClose: () => void;
  closeDisabled?: boolean;
  children: ReactNode;
}

/**
 * A dialog above the page: the focus moves into it when it opens, Tab stays inside it, Escape
 * closes it as its close button would, and the focus returns to its opener when it closes.
 */
export function Modal({ className, labelledBy, label, onClose, closeDisabled, children }: ModalProps) {
  const panel = useRef<HTMLElement>(null);
  // Escape reads the newest handler and state, not those of the render that opened the dialog.
  const close = useRef(() => {});
  useLayoutEffect(() => {
    close.current = () => {
      if (!closeDisabled) onClose();
    };
  });
  useEffect(() => holdDialogFocus(panel.current!, () => close.current()), []);
  return (
    <div className="modal-backdrop">
      <section
        ref={panel}
        className={className ? `modal-panel ${className}` : "modal-panel"}
        role="dialog"
        aria-modal="true"
        aria-labelledby={labelledBy}
        aria-label={label}
        tabIndex={-1}
      >
        {children}
      </section>
    </div>
  );
}
