import { TriangleAlert } from "lucide-react";
import { DialogHeader } from "../../components/DialogHeader";
import { Modal } from "../../components/Modal";
import { formatCount } from "../../lib/numberFormat";
import { affectedCount, BULK_TEXTS, type BulkRequest } from "./actionModel";

interface BulkConfirmProps {
  request: BulkRequest;
  isBusy: boolean;
  onConfirm: () => void;
  onClose: () => void;
}

/** What a column's bulk action will touch, confirmed before anything is sent. */
export function BulkConfirmDialog({ request, isBusy, onConfirm, onClose }: BulkConfirmProps) {
  const texts = BULK_TEXTS[request.type];
  const count = affectedCount(request);
  const { column } = request;
  return (
    <Modal className="confirm-modal publication-bulk-confirm" labelledBy="publication-bulk-title" onClose={onClose}>
      <DialogHeader
        titleId="publication-bulk-title"
        title="Toplu İşlemi Onayla"
        subtitle={`${column.marketplace_name} · ${column.account_name}`}
        onClose={onClose}
      />
      <div className="confirm-modal-body">
        <div className={texts.warns ? "publication-bulk-banner warning" : "publication-bulk-banner"}>
          <strong>{texts.label}</strong>
          <span>{`${formatCount(count)} kayıt etkilenecek`}</span>
          <p>{texts.description}</p>
        </div>
        <div className="publication-bulk-tiles">
          <div>
            <span>Pazaryeri</span>
            <strong>{column.marketplace_name}</strong>
            <small>{column.account_name}</small>
          </div>
          <div>
            <span>Seçim kapsamı</span>
            <strong>{`${formatCount(request.selectedCount)} ürün`}</strong>
            <small>Aktif filtrede seçilen ürünler</small>
          </div>
          <div>
            <span>Çalışma şekli</span>
            <strong>Kuyruklu işlem</strong>
            <small>İşler arka planda sırayla çalışır</small>
          </div>
        </div>
        <div className="publication-warning">
          <TriangleAlert size={18} aria-hidden="true" />
          <div>
            <strong>Toplu işlem geri alınamaz olabilir.</strong>
            <p>
              İşlem yalnızca seçili ürünlere ve seçilen pazaryeri kolonuna uygulanır. Özellikle
              satıştan çekme ve yönetim dışı bırakma işlemlerinde sonuçları kontrol ederek devam edin.
            </p>
          </div>
        </div>
        <div className="modal-actions">
          <button type="button" className="primary-action secondary" onClick={onClose}>
            Vazgeç
          </button>
          <button
            type="button"
            className={texts.warns ? "primary-action danger" : "primary-action"}
            disabled={isBusy || count === 0}
            onClick={onConfirm}
          >
            {texts.label}
          </button>
        </div>
      </div>
    </Modal>
  );
}
