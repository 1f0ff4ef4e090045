import { RefreshCw, ScanSearch, ShieldCheck, ShieldOff, Store } from "lucide-react";
import { formatDateTime } from "../../lib/dateFormat";
import { EmptyState } from "../../components/EmptyState";
import { MessageLine } from "../../components/MessageLine";
import type { Notice } from "../../lib/notice";
import type { PoolFrame, PoolStore } from "./poolState";
import type { ProductListItemDto, PublicationRecord } from "../../lib/records/products";
import { hasPriceDifference, hasStockDifference } from "../../lib/marketplaceComparison";
import { marketplaceShortCode } from "../../lib/publicationLabels";
import { queuePublicationPriceStock, recheckBatch, toggleManagement } from "./publicationActions";
import {
  hasBatchId,
  isManaged,
  publicationNote,
  publicationState,
  publicationValues,
} from "./publicationModel";
import "./product-panels.css";

interface ProductPublicationsPanelProps {
  store: PoolStore;
  frame: PoolFrame;
  product: ProductListItemDto | null;
  records: PublicationRecord[];
  isLoading: boolean;
  /** The failure to read the records. */
  loadMessage: Notice | null;
  actionMessage: Notice | null;
  busyRecordId: number | null;
}

interface PublicationCardProps {
  store: PoolStore;
  frame: PoolFrame;
  record: PublicationRecord;
  product: ProductListItemDto;
  isBusy: boolean;
}

function PublicationCard({ store, frame, record, product, isBusy }: PublicationCardProps) {
  const managed = isManaged(record);
  const state = publicationState(record);
  const priceDifferent = hasPriceDifference(product, record.marketplace_sale_price ?? null);
  const stockDifferent = hasStockDifference(
    product,
    record.marketplace_stock_quantity ?? null,
    record.sale_closed,
  );
  const withBatch = hasBatchId(record);
  return (
    <article className="product-publication-card">
      <header className="product-publication-head">
        <span className="product-marketplace-badge">{marketplaceShortCode(record.marketplace_code)}</span>
        <div>
          <strong>{record.marketplace_name}</strong>
          <small>
            {record.external_product_id
              ? `Pazaryeri ID: ${record.external_product_id}`
              : "Pazaryeri ID yok"}
          </small>
        </div>
        <div className="product-publication-state">
          <span className={`status-badge ${state.tone}`}>{state.label}</span>
          <small>
            {record.last_published_at
              ? `Son yayın: ${formatDateTime(record.last_published_at)}`
              : "Yayın zamanı yok"}
          </small>
        </div>
      </header>
      <dl className="product-publication-values">
        {publicationValues(record, product).map(([label, value]) => (
          <div key={label}>
            <dt>{label}</dt>
            <dd>{value}</dd>
          </div>
        ))}
      </dl>
      {(priceDifferent || stockDifferent) && (
        <div className="product-publication-badges">
          {priceDifferent && <span className="product-chip danger">Fiyat farklı</span>}
          {stockDifferent && <span className="product-chip danger">Stok farklı</span>}
        </div>
      )}
      <p className="product-publication-note">{publicationNote(record)}</p>
      <div className="row-actions">
        <button
          type="button"
          className="small-action"
          disabled={isBusy || !managed}
          title={
            managed
              ? "Bu yayına fiyat/stok güncellemesi gönder"
              : "Yönetim dışı yayına fiyat/stok gönderilmez"
          }
          onClick={() => void queuePublicationPriceStock(store, frame, record)}
        >
          <RefreshCw size={15} aria-hidden="true" className={isBusy ? "spin" : undefined} />
          {isBusy ? "Kuyruğa alınıyor" : "Fiyat/Stok Güncelle"}
        </button>
        <button
          type="button"
          className={managed ? "small-action danger" : "small-action neutral"}
          disabled={isBusy}
          onClick={() => void toggleManagement(store, frame, record)}
        >
          {managed ? (
            <ShieldOff size={15} aria-hidden="true" />
          ) : (
            <ShieldCheck size={15} aria-hidden="true" />
          )}
          {managed ? "Yönetim Dışı Bırak" : "Yönetime Al"}
        </button>
        <button
          type="button"
          className="small-action neutral"
          disabled={isBusy || !withBatch}
          title={withBatch ? "Son batch durumunu tekrar kontrol et" : "Kontrol edilecek batch ID yok"}
          onClick={() => void recheckBatch(store, frame, record)}
        >
          <ScanSearch size={15} aria-hidden="true" />
          Batch Kontrol
        </button>
      </div>
    </article>
  );
}

export function ProductPublicationsPanel(props: ProductPublicationsPanelProps) {
  const { product, records, isLoading } = props;
  let body;
  if (product === null) {
    body = (
      <EmptyState
        title="Henüz ürün seçilmedi."
        text="Listeden bir ürün satırına tıklayın; hangi pazaryerlerinde ne durumda olduğunu burada takip edin."
      />
    );
  } else if (isLoading) {
    body = (
      <EmptyState
        title="Yayın kayıtları yükleniyor."
        text="Pazaryeri bağlantıları, son gönderim ve fiyat/stok durumları okunuyor."
      />
    );
  } else if (records.length === 0) {
    body = (
      <EmptyState
        title="Bu ürün henüz hiçbir pazaryerine bağlı değil."
        text="Ürün gönderildiğinde veya yayındaki ürünlerle eşleştiğinde burada pazaryeri kayıtları oluşacak."
      />
    );
  } else {
    body = (
      <div className="product-publication-list">
        {records.map((record) => (
          <PublicationCard
            key={record.id}
            store={props.store}
            frame={props.frame}
            record={record}
            product={product}
            isBusy={props.busyRecordId === record.id}
          />
        ))}
      </div>
    );
  }
  return (
    <section className="panel product-side-panel" aria-label="Pazaryeri Yayınları">
      <div className="panel-header">
        <div>
          <h2>Pazaryeri Yayınları</h2>
          <p>
            {product
              ? `${product.name} ürününün pazaryeri bağlantıları ve son işlem durumları.`
              : "Ürün havuzundan bir ürün seçtiğinizde pazaryeri yayın durumları burada görünür."}
          </p>
        </div>
        {isLoading ? (
          <RefreshCw size={20} aria-hidden="true" className="status-icon spin" />
        ) : (
          <Store size={20} aria-hidden="true" className="status-icon" />
        )}
      </div>
      <MessageLine notice={props.loadMessage} />
      <MessageLine notice={props.actionMessage} />
      {body}
    </section>
  );
}
