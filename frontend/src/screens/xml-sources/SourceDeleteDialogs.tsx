import { ConfirmDeleteDialog } from "../../components/ConfirmDeleteDialog";
import type { Notice } from "../../lib/notice";
import { formatCount } from "../../lib/numberFormat";
import type { XmlSource } from "../../lib/records/feedSources";

interface DeleteSourceDialogProps {
  source: XmlSource;
  withProducts: boolean;
  isDeleting: boolean;
  message: Notice | null;
  onChoose: (withProducts: boolean) => void;
  onConfirm: () => void;
  onCancel: () => void;
}

/** "XML Şablonu Sil": the source goes; its products stay under the manual source or go first. */
export function DeleteSourceDialog(props: DeleteSourceDialogProps) {
  const { source, withProducts, isDeleting, onChoose } = props;
  return (
    <ConfirmDeleteDialog
      titleId="feed-delete-title"
      title="XML Şablonu Sil"
      subtitle={source.name}
      isBusy={isDeleting}
      confirmLabel={isDeleting ? "Siliniyor" : "Sil"}
      message={props.message}
      onConfirm={props.onConfirm}
      onCancel={props.onCancel}
    >
      <p>
        Bu işlem XML kaynağını, alan eşleştirmelerini ve import geçmişini kaldırır. Aşağıdaki seçime
        göre bu kaynaktan gelen ürünleri koruyabilir veya birlikte silebilirsiniz.
      </p>
      <fieldset className="feed-delete-choices">
        <label>
          <input
            type="radio"
            name="feed-delete-products"
            checked={!withProducts}
            disabled={isDeleting}
            onChange={() => onChoose(false)}
          />
          Ürünleri koru
        </label>
        <label>
          <input
            type="radio"
            name="feed-delete-products"
            checked={withProducts}
            disabled={isDeleting || source.product_count === 0}
            onChange={() => onChoose(true)}
          />
          Bu XML kaynağından gelen {formatCount(source.product_count)} ürünü de sil
        </label>
      </fieldset>
    </ConfirmDeleteDialog>
  );
}

interface DeleteSourceProductsDialogProps {
  source: XmlSource;
  isDeleting: boolean;
  message: Notice | null;
  onConfirm: () => void;
  onCancel: () => void;
}

/** "XML Ürünlerini Sil": only the source's products go; the source and its supplier stay. */
export function DeleteSourceProductsDialog(props: DeleteSourceProductsDialogProps) {
  const { source, isDeleting } = props;
  return (
    <ConfirmDeleteDialog
      titleId="feed-delete-products-title"
      title="XML Ürünlerini Sil"
      subtitle={source.name}
      isBusy={isDeleting}
      confirmLabel={isDeleting ? "Siliniyor" : "Ürünleri Sil"}
      message={props.message}
      onConfirm={props.onConfirm}
      onCancel={props.onCancel}
    >
      <p>
        Bu işlem sadece bu XML kaynağından gelen {formatCount(source.product_count)} ürünü ve bu ürünlerin
        varyantlarını, görsellerini ve senkron kayıtlarını siler. XML şablonu ve tedarikçi kaydı kalır.
      </p>
    </ConfirmDeleteDialog>
  );
}
