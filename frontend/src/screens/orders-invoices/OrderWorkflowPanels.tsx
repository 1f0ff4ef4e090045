import type { ImportProgress } from "../../lib/records/marketplaces";
import { DAYS_BACK_CHOICES, progressFigures, progressHeading } from "./ordersModel";
import { ordersStore, type OrdersState } from "./ordersState";

/** The import's progress; it stays after the import ends, failed or not. */
export function ImportProgressCard({ progress }: { progress: ImportProgress }) {
  const failed = progress.phase === "failed";
  const percent = Math.min(Math.max(progress.percent, 0), 100);
  return (
    <div
      className={failed ? "orders-progress-card failed" : "orders-progress-card"}
      role={failed ? "alert" : "status"}
      aria-label="Sipariş importu"
    >
      <strong>{progressHeading(progress)}</strong>
      <p>{progress.message}</p>
      <div
        className="orders-progress-bar"
        role="progressbar"
        aria-valuemin={0}
        aria-valuemax={100}
        aria-valuenow={Math.round(percent)}
      >
        <span style={{ width: `${percent}%` }} />
      </div>
      <small>{progressFigures(progress)}</small>
    </div>
  );
}

const STEPS: ReadonlyArray<[string, string]> = [
  ["Siparişleri içeri al", "Aktif pazaryerlerinden son siparişler okunur."],
  ["Ürün eşleşmesini kontrol et", "Barkod/SKU ile ürün havuzu bağlantısı izlenir."],
  ["Fatura taslağı oluştur", "Bekleyen siparişler sağlayıcıya hazırlanır."],
  ["Pazaryerine gönder", "Fatura linkleri siparişe işlenir."],
];

/** The import options and the four steps of the order and invoice workflow. */
export function OrderWorkflowPanel({ state, busy }: { state: OrdersState; busy: boolean }) {
  return (
    <section className="panel orders-workflow-panel">
      <div className="orders-workflow-intro">
        <div>
          <span className="section-kicker">Sipariş operasyonu</span>
          <h2>Önce siparişi içeri al, sonra fatura ve gönderim akışını yürüt.</h2>
          <p>
            Siparişler pazaryerinden okunur, yerel ürün havuzundaki kayıtlarla kontrol edilir ve
            fatura adımlarına hazırlanır.
          </p>
        </div>
        <div className="orders-import-options">
          <label>
            Tarih aralığı
            <select
              value={state.daysBack}
              disabled={busy}
              onChange={(event) => ordersStore.update({ daysBack: event.target.value })}
            >
              {DAYS_BACK_CHOICES.map(([value, label]) => (
                <option key={value} value={value}>
                  {label}
                </option>
              ))}
            </select>
          </label>
          <label>
            Maksimum kayıt
            <input
              type="number"
              min={1}
              max={5000}
              step={50}
              value={state.importLimit}
              disabled={busy}
              onChange={(event) => ordersStore.update({ importLimit: event.target.value })}
            />
          </label>
        </div>
      </div>
      <ol className="orders-steps">
        {STEPS.map(([title, text], index) => (
          <li key={title}>
            <span>{index + 1}</span>
            <div>
              <strong>{title}</strong>
              <small>{text}</small>
            </div>
          </li>
        ))}
      </ol>
    </section>
  );
}
