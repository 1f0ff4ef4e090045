import { Eye, Send } from "lucide-react";
import { formatCount } from "../../lib/numberFormat";
import type { ProductReadinessListItem } from "../../lib/records/publishing";
import {
  openReadinessFix,
  previewPayload,
  queueOneProduct,
  toggleReadinessTick,
} from "./readinessActions";
import { readinessFixLabel } from "./readinessHelpers";
import { isReadyItem, SHOWN_ITEM_GAPS } from "./readinessModel";
import type { ReadinessState } from "./readinessState";

/** One product of the page: its place in the catalog, its gaps with their fixes, its actions. */
export function ReadinessItemRow({ state, item }: { state: ReadinessState; item: ProductReadinessListItem }) {
  const ready = isReadyItem(item);
  const queueing = state.isBatchBusy || state.enqueuingId !== null;
  const previewingThis = state.previewingId === item.product_id;
  const enqueuingThis = state.enqueuingId === item.product_id;
  const gaps = item.missing_fields.slice(0, SHOWN_ITEM_GAPS);
  const moreGaps = item.missing_fields.length - gaps.length;
  return (
    <article className={`product-readiness-row ${item.readiness_status}`} role="listitem">
      <label className="readiness-tick">
        <input
          type="checkbox"
          checked={ready && state.selection.includes(item.product_id)}
          disabled={!ready || queueing}
          onChange={() => toggleReadinessTick(item.product_id)}
        />
        {ready ? "Seç" : "Eksik"}
      </label>
      <div className="readiness-product">
        <small>{`Ürün #${item.product_id}`}</small>
        <strong>{item.name}</strong>
        <span>{`${item.brand || "Marka yok"} · ${item.category_path || "Kategori yok"}`}</span>
        <small>{`${formatCount(item.variant_count)} varyant · ${formatCount(item.image_count)} görsel`}</small>
      </div>
      <div className="readiness-gaps">
        <span className={ready ? "status-badge success" : "status-badge danger"}>
          {ready ? "Hazır" : "Eksik var"}
        </span>
        {gaps.length === 0 ? (
          <p>Trendyol gönderimi için temel kontroller tamam.</p>
        ) : (
          <ul>
            {gaps.map((gap, index) => (
              <li key={`${index}-${gap}`}>
                <span>{gap}</span>
                <button
                  type="button"
                  className="fix-action"
                  onClick={() => openReadinessFix(gap, item)}
                >
                  {readinessFixLabel(gap)}
                </button>
              </li>
            ))}
            {moreGaps > 0 && <li className="readiness-more">{`+${moreGaps} eksik daha`}</li>}
          </ul>
        )}
      </div>
      <div className="readiness-actions">
        <button
          type="button"
          className="small-action neutral"
          disabled={!ready || previewingThis || state.enqueuingId !== null || state.isBatchBusy}
          onClick={() => void previewPayload(item)}
        >
          <Eye size={15} aria-hidden="true" />
          {previewingThis ? "Hazırlanıyor" : "Payload Önizle"}
        </button>
        <button
          type="button"
          className="small-action primary-small"
          disabled={!ready || enqueuingThis || state.previewingId !== null || state.isBatchBusy}
          onClick={() => void queueOneProduct(item)}
        >
          <Send size={15} aria-hidden="true" />
          {enqueuingThis ? "Kuyruğa Alınıyor" : "Kuyruğa Al"}
        </button>
      </div>
    </article>
  );
}
