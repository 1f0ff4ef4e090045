import { Activity } from "lucide-react";
import { jobStatusLabel, jobStatusTone } from "../../lib/labels";
import { formatCount } from "../../lib/numberFormat";
import {
  matchesOperationsFilter,
  OPERATIONS_FILTERS,
  type OperationsFilter,
  operationDetail,
  operationMarketplaceLine,
  operationsCounts,
  operationTitle,
  productOperations,
} from "./operationsModel";
import { EmptyState } from "../../components/EmptyState";
import type { PoolStore } from "./poolState";
import type { JobRecord } from "../../lib/records/jobs";
import type { ProductListItemDto } from "../../lib/records/products";
import "./product-panels.css";

interface ProductOperationsPanelProps {
  store: PoolStore;
  product: ProductListItemDto | null;
  jobs: JobRecord[];
  filter: OperationsFilter;
}

function OperationRow({ job }: { job: JobRecord }) {
  return (
    <div className="job-row product-operation-row">
      <div>
        <strong>{operationTitle(job)}</strong>
        <small>{operationMarketplaceLine(job)}</small>
      </div>
      <span className={`status-badge ${jobStatusTone(job.status)}`}>
        {jobStatusLabel(job.status)}
      </span>
      <div className="product-operation-attempts">
        <strong>{`${job.attempt_count}/${job.max_attempts}`}</strong>
        <small>Deneme</small>
      </div>
      <p>{operationDetail(job)}</p>
    </div>
  );
}

export function ProductOperationsPanel({ store, product, jobs, filter }: ProductOperationsPanelProps) {
  const shown = productOperations(jobs, product?.id ?? null);
  const counts = operationsCounts(shown);
  const filtered = shown.filter((job) => matchesOperationsFilter(job, filter));
  let body;
  if (product === null) {
    body = (
      <EmptyState
        title="Henüz ürün seçilmedi."
        text="Listeden ürün seçin; fiyat/stok gönderim geçmişini ve bekleyen işleri burada izleyin."
      />
    );
  } else if (shown.length === 0) {
    body = (
      <EmptyState
        title="Bu ürün için fiyat/stok operasyonu yok."
        text="Fiyat/Stok Güncelle veya Farkları Güncelle aksiyonlarından sonra işler burada listelenir."
      />
    );
  } else {
    body = (
      <>
        <div className="product-operation-summary">
          {(
            [
              ["Son operasyon", counts.all],
              ["Bekleyen/çalışan", counts.pending + counts.running],
              ["Tamamlanan", counts.finished],
              ["Hatalı", counts.failed],
            ] as const
          ).map(([label, value]) => (
            <div key={label}>
              <span>{label}</span>
              <strong>{formatCount(value)}</strong>
            </div>
          ))}
        </div>
        <div className="product-operation-filters" role="group" aria-label="Operasyon filtresi">
          {OPERATIONS_FILTERS.map(([key, label]) => (
            <button
              key={key}
              type="button"
              className={key === filter ? "ghost-action active" : "ghost-action"}
              aria-pressed={key === filter}
              disabled={key !== "all" && counts[key] === 0}
              onClick={() => store.update({ operationsFilter: key })}
            >
              {label}
              <span>{formatCount(counts[key])}</span>
            </button>
          ))}
        </div>
        {filtered.length === 0 ? (
          <EmptyState
            title="Bu filtrede operasyon yok."
            text="Başka bir durum filtresi seçerek son işlemleri kontrol edin."
          />
        ) : (
          <div className="product-operation-list">
            {filtered.map((job) => (
              <OperationRow key={job.id} job={job} />
            ))}
          </div>
        )}
      </>
    );
  }
  return (
    <section className="panel product-side-panel" aria-label="Fiyat/Stok Operasyonları">
      <div className="panel-header">
        <div>
          <h2>Fiyat/Stok Operasyonları</h2>
          <p>
            {product
              ? `${product.name} için kuyruğa alınan son fiyat/stok ve batch kontrol işlemleri.`
              : "Ürün havuzundan bir ürün seçtiğinizde son fiyat/stok işlemleri burada görünür."}
          </p>
        </div>
        <Activity size={20} aria-hidden="true" className="status-icon" />
      </div>
      {body}
    </section>
  );
}
