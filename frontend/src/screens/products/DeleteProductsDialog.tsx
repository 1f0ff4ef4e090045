import { Trash2 } from "lucide-react";
import { deleteConfirmationText } from "./deleteProducts";
import { DialogHeader } from "./DialogHeader";

interface DeleteProductsDialogProps {
  count: number;
  isDeleting: boolean;
  /** The screen's message line, repeated here: the screen's own line lies behind the backdrop. */
  message: string | null;
  onConfirm: () => void;
  onCancel: () => void;
}

export function DeleteProductsDialog(props: DeleteProductsDialogProps) {
  const { count, isDeleting, message, onConfirm, onCancel } = props;
  return (
    <div className="modal-backdrop">
      <section
        className="modal-panel confirm-modal"
        role="dialog"
        aria-modal="true"
        aria-labelledby="delete-products-title"
      >
        <DialogHeader
          titleId="delete-products-title"
          title="Ürün Sil"
          closeDisabled={isDeleting}
          onClose={onCancel}
        />
        <div className="confirm-modal-body">
          <p>{deleteConfirmationText(count)}</p>
          <p>
            Bu işlem ürün havuzundaki ürün, varyant, görsel ve pazaryeri hazırlık kayıtlarını
            kaldırır.
          </p>
          {message && (
            <div className="inline-message danger" role="status">
              {message}
            </div>
          )}
          <div className="modal-actions">
            <button
              type="button"
              className="primary-action secondary"
              disabled={isDeleting}
              onClick={onCancel}
            >
              Vazgeç
            </button>
            <button
              type="button"
              className="primary-action danger"
              disabled={isDeleting}
              onClick={onConfirm}
            >
              <Trash2 size={18} aria-hidden="true" />
              {isDeleting ? "Siliniyor" : "Sil"}
            </button>
          </div>
        </div>
      </section>
    </div>
  );
}
