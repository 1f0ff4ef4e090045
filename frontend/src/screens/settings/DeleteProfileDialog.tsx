import { Trash2, X } from "lucide-react";
import type { ProfileDto } from "../../lib/records/profiles";

interface DeleteProfileDialogProps {
  candidate: ProfileDto;
  deletingProfileId: number | null;
  /** The profile message line, repeated here: the screen's own line lies behind the backdrop. */
  message: string | null;
  onConfirm: () => void;
  onCancel: () => void;
}

/** The confirmation before a profile and its data are removed; only its own controls close it. */
export function DeleteProfileDialog(props: DeleteProfileDialogProps) {
  const { candidate, deletingProfileId, message, onConfirm, onCancel } = props;
  const busy = deletingProfileId !== null;
  return (
    <div className="modal-backdrop">
      <section
        className="modal-panel confirm-modal"
        role="dialog"
        aria-modal="true"
        aria-labelledby="delete-profile-title"
      >
        <header className="modal-header">
          <div>
            <h2 id="delete-profile-title">Profili Sil</h2>
            <p>{candidate.name}</p>
          </div>
          <button
            type="button"
            className="icon-button"
            aria-label="Kapat"
            disabled={busy}
            onClick={onCancel}
          >
            <X size={20} aria-hidden="true" />
          </button>
        </header>
        <div className="confirm-modal-body">
          <p>
            Bu profilin kendi ürün havuzu, XML kaynakları, pazaryeri bağlantıları ve yerel çalışma
            verileri kaldırılır. Bu işlem geri alınamaz.
          </p>
          <div className="delete-option-group">
            <strong>{candidate.code}</strong>
            <span>
              {candidate.catalog_scope === "main_catalog"
                ? "Ana katalogdan kullanan çalışma profili"
                : "Kendi ürün havuzunu kullanan çalışma profili"}
            </span>
          </div>
          {message && (
            <div className="inline-message delete-profile-message" role="status">
              {message}
            </div>
          )}
          <div className="modal-actions">
            <button type="button" className="primary-action secondary" disabled={busy} onClick={onCancel}>
              Vazgeç
            </button>
            <button type="button" className="primary-action danger" disabled={busy} onClick={onConfirm}>
              <Trash2 size={18} aria-hidden="true" />
              {deletingProfileId === candidate.id ? "Siliniyor" : "Profili Sil"}
            </button>
          </div>
        </div>
      </section>
    </div>
  );
}
