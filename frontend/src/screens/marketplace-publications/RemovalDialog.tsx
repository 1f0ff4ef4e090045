import { PackageX, ShieldOff, Trash2, TriangleAlert } from "lucide-react";
import { DialogHeader } from "../../components/DialogHeader";
import { Modal } from "../../components/Modal";
import type {
  MarketplacePublicationCellDto,
  MarketplacePublicationProductDto,
} from "../../lib/records/publishing";
import { isLinked } from "./matrixModel";
import { queueCellAction, setCellManagement } from "./publicationActions";

interface RemovalProps {
  product: MarketplacePublicationProductDto;
  cell: MarketplacePublicationCellDto;
  isBusy: boolean;
  onClose: () => void;
}

/** The safe ways of taking a publication off a marketplace; deleting it there stays closed. */
export function RemovalDialog({ product, cell, isBusy, onClose }: RemovalProps) {
  const off = isBusy || !isLinked(cell);
  return (
    <Modal className="confirm-modal publication-removal" labelledBy="publication-removal-title" onClose={onClose}>
      <DialogHeader
        titleId="publication-removal-title"
        title="Pazaryeri Yayınını Kaldır"
        subtitle={product.product_name}
        onClose={onClose}
      />
      <div className="confirm-modal-body">
        <div className="publication-warning">
          <TriangleAlert size={18} aria-hidden="true" />
          <div>
            <strong>Fiziksel silme şu an kapalı.</strong>
            <p>
              Pazaryerinden kalıcı silme her pazaryerinde farklı çalışır ve yorum/satış geçmişi kaybı
              riski taşır. Bu yüzden güvenli kaldırma adımı satıştan çekme ve Kalvento yönetiminden
              çıkarma olarak uygulanır.
            </p>
          </div>
        </div>
        <div className="publication-removal-choices">
          <button
            type="button"
            disabled={off}
            onClick={() => {
              onClose();
              void queueCellAction("close-sale", product.product_id, cell.marketplace_id);
            }}
          >
            <PackageX size={18} aria-hidden="true" />
            <strong>Satıştan Çek</strong>
            <span>Pazaryerinde stok 0 gönderilir; ilan satışa kapatılır ama kayıt korunur.</span>
          </button>
          <button
            type="button"
            disabled={off}
            onClick={() => {
              onClose();
              void setCellManagement(cell.sync_id!, false);
            }}
          >
            <ShieldOff size={18} aria-hidden="true" />
            <strong>Yönetim Dışı Bırak</strong>
            <span>Kalvento bu yayına fiyat/stok veya satış güncellemesi uygulamaz.</span>
          </button>
          <button type="button" disabled>
            <Trash2 size={18} aria-hidden="true" />
            <strong>Pazaryerinden Kalıcı Sil</strong>
            <span>Adaptör ve çift onay politikası tamamlanınca açılacak.</span>
          </button>
        </div>
        <div className="modal-actions">
          <button type="button" className="primary-action secondary" onClick={onClose}>
            Vazgeç
          </button>
        </div>
      </div>
    </Modal>
  );
}
