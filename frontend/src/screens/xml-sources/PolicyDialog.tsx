import { Save } from "lucide-react";
import type { FormEvent, ReactNode } from "react";
import { DialogHeader } from "../../components/DialogHeader";
import { MessageLine } from "../../components/MessageLine";
import { Modal } from "../../components/Modal";
import type { Notice } from "../../lib/notice";
import type { XmlSource } from "../../lib/records/feedSources";
import type { PolicyDraft } from "./sourceDialogState";

interface PolicyDialogProps {
  source: XmlSource;
  draft: PolicyDraft;
  isSaving: boolean;
  message: Notice | null;
  onChange: (patch: Partial<PolicyDraft>) => void;
  onSave: () => void;
  onCancel: () => void;
}

function Note({ title, children }: { title: string; children: ReactNode }) {
  return (
    <div className="feed-policy-note">
      <strong>{title}</strong>
      <span>{children}</span>
    </div>
  );
}

/**
 * "Eksik Ürün Politikası": the source's missing-product, price and stock and scheduled-check
 * settings. The controls carry their bounds, so the form refuses a value outside them before
 * saving; the command checks the ranges again.
 */
export function PolicyDialog({ source, draft, isSaving, message, onChange, onSave, onCancel }: PolicyDialogProps) {
  const reportOnly = draft.missing_product_policy === "report_only";
  const submit = (event: FormEvent) => {
    event.preventDefault();
    onSave();
  };
  return (
    <Modal className="feed-policy-modal" labelledBy="feed-policy-title" onClose={onCancel} closeDisabled={isSaving}>
      <DialogHeader
        titleId="feed-policy-title"
        title="Eksik Ürün Politikası"
        subtitle={source.name}
        closeDisabled={isSaving}
        onClose={onCancel}
      />
      <form className="form-panel feed-policy-form" onSubmit={submit}>
        <Note title="XML'de artık görünmeyen ürünler için güvenli davranış">
          İlk kaybolmada sadece işaretlenir. Bekleme süresi dolunca seçtiğiniz aksiyonlar uygulanır. XML boş
          gelirse veya ürün sayısı ani düşerse otomatik işlem durdurulur.
        </Note>
        <label>
          Politika
          <select
            value={draft.missing_product_policy}
            onChange={(event) => onChange({ missing_product_policy: event.target.value })}
          >
            <option value="passive_stock_zero_after_grace">Bekleme sonrası stok sıfırla / pasife al</option>
            <option value="report_only">Sadece raporla, ürüne dokunma</option>
          </select>
        </label>
        <div className="two-column-form">
          <label>
            Bekleme süresi
            <input
              type="number"
              min={0}
              max={30}
              step={1}
              value={draft.missing_grace_days}
              onChange={(event) => onChange({ missing_grace_days: event.target.value })}
            />
            <small>Ürün bu kadar gün XML'de görünmezse aksiyon uygulanır.</small>
          </label>
          <label>
            Ani düşüş güvenlik eşiği %
            <input
              type="number"
              min={10}
              max={95}
              step={1}
              value={draft.missing_drop_threshold_percent}
              onChange={(event) => onChange({ missing_drop_threshold_percent: event.target.value })}
            />
            <small>XML ürün sayısı bu orandan fazla düşerse otomatik işlem yapılmaz.</small>
          </label>
        </div>
        <label className="feed-check">
          <input
            type="checkbox"
            checked={draft.missing_send_stock_zero}
            disabled={reportOnly}
            onChange={(event) => onChange({ missing_send_stock_zero: event.target.checked })}
          />
          Eksik varyantların stoğunu 0 yap
        </label>
        <label className="feed-check">
          <input
            type="checkbox"
            checked={draft.missing_auto_passive}
            disabled={reportOnly}
            onChange={(event) => onChange({ missing_auto_passive: event.target.checked })}
          />
          Eksik ürünleri pasife al
        </label>
        <Note title="XML fiyat/stok değişimlerinde pazaryeri davranışı">
          Import sırasında değişen varyantlar tespit edilir. Daha önce pazaryerine gönderilmiş ürünler için
          seçtiğiniz politika doğrultusunda fiyat/stok job kuyruğu oluşturulur.
        </Note>
        <label>
          Fiyat/Stok politikası
          <select
            value={draft.price_stock_update_policy}
            onChange={(event) => onChange({ price_stock_update_policy: event.target.value })}
          >
            <option value="auto_price_stock">Fiyat ve stok değişimini otomatik gönder</option>
            <option value="stock_only">Sadece stok değişimini gönder, fiyatı beklet</option>
            <option value="report_only">Sadece raporla, pazaryeri kuyruğu oluşturma</option>
          </select>
          <small>
            Sadece stok seçilirse fiyat değişimi lokalde kaydedilir; pazaryeri stok job'unda önceki fiyat korunur.
          </small>
        </label>
        <Note title="Otomatik fiyat/stok kontrolü">
          Otomatik worker açıkken sistem zamanı gelen XML kaynaklarını kuyruğa alır ve fiyat/stok farklarını
          seçilen politikaya göre işler.
        </Note>
        <label className="feed-check">
          <input
            type="checkbox"
            checked={draft.price_stock_check_enabled}
            onChange={(event) => onChange({ price_stock_check_enabled: event.target.checked })}
          />
          Bu XML için otomatik fiyat/stok kontrolü yap
        </label>
        <label>
          Kontrol aralığı
          <input
            type="number"
            min={15}
            max={10080}
            step={1}
            value={draft.price_stock_check_interval_minutes}
            onChange={(event) => onChange({ price_stock_check_interval_minutes: event.target.value })}
          />
          <small>15 dakika ile 7 gün arasında değer girilebilir. Örn. 240 = 4 saatte bir.</small>
        </label>
        <MessageLine notice={message} />
        <div className="modal-actions">
          <button type="button" className="primary-action secondary" disabled={isSaving} onClick={onCancel}>
            Vazgeç
          </button>
          <button type="submit" className="primary-action" disabled={isSaving}>
            <Save size={18} aria-hidden="true" />
            {isSaving ? "Kaydediliyor" : "Politikayı Kaydet"}
          </button>
        </div>
      </form>
    </Modal>
  );
}
