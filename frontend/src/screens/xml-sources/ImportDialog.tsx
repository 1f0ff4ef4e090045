import type { Notice } from "../../lib/notice";
import { DialogHeader } from "../../components/DialogHeader";
import { Modal } from "../../components/Modal";
import { ImportDetailView } from "./ImportDetailView";
import type { ImportState } from "./importState";

interface ImportDialogProps {
  state: ImportState;
  /** The screen's message line: after a failed import it holds the error. */
  message: Notice | null;
  onClose: () => void;
}

/** "Ürün Aktarımı": the import's progress while it runs, then its result or its error. */
export function ImportDialog({ state, message, onClose }: ImportDialogProps) {
  const importing = state.isImportingSourceId !== null;
  return (
    <Modal className="feed-import-modal" label="XML ürün aktarımı" onClose={onClose} closeDisabled={importing}>
      <DialogHeader
        titleId="feed-import-title"
        title="Ürün Aktarımı"
        subtitle={state.importModalSourceName ?? "XML kaynağı"}
        closeDisabled={importing}
        onClose={onClose}
      />
      <div className="feed-import-body">
        {importing ? (
          <div className="feed-import-progress" role="status" aria-live="polite">
            <span className="progress-spinner" aria-hidden="true" />
            <div>
              <strong>Ürünler aktarılıyor</strong>
              <span>{state.importProgressMessage ?? "XML okunuyor, lütfen bekleyin..."}</span>
              <div className="progress-track" aria-hidden="true">
                <span />
              </div>
            </div>
          </div>
        ) : state.importResult ? (
          <ImportDetailView result={state.importResult} />
        ) : (
          <div className="feed-danger-box" role="alert">
            {message?.text || "Aktarım sonucu alınamadı."}
          </div>
        )}
      </div>
      <footer className="feed-import-footer">
        <span>
          {importing
            ? "Aktarım tamamlanana kadar ekranı kapatmayın."
            : "Aktarım tamamlandı. Detayları kontrol edip ekranı kapatabilirsiniz."}
        </span>
        <button type="button" className="primary-action" disabled={importing} onClick={onClose}>
          Kapat
        </button>
      </footer>
    </Modal>
  );
}
