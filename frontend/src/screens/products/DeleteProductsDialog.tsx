import { ConfirmDeleteDialog } from "../../components/ConfirmDeleteDialog";
import type { Notice } from "../../lib/notice";
import { deleteConfirmationText } from "./deleteProducts";

interface DeleteProductsDialogProps {
  count: number;
  isDeleting: boolean;
  message: Notice | null;
  onConfirm: () => void;
  onCancel: () => void;
}

export function DeleteProductsDialog(props: DeleteProductsDialogProps) {
  const { count, isDeleting } = props;
  return (
    <ConfirmDeleteDialog
      titleId="delete-products-title"
      title="Ürün Sil"
      isBusy={isDeleting}
      confirmLabel={isDeleting ? "Siliniyor" : "Sil"}
      message={props.message}
      onConfirm={props.onConfirm}
      onCancel={props.onCancel}
    >
      <p>{deleteConfirmationText(count)}</p>
      <p>
        Bu işlem ürün havuzundaki ürün, varyant, görsel ve pazaryeri hazırlık kayıtlarını kaldırır.
      </p>
    </ConfirmDeleteDialog>
  );
}
