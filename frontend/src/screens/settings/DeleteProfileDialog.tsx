import { ConfirmDeleteDialog } from "../../components/ConfirmDeleteDialog";
import type { Notice } from "../../lib/notice";
import type { ProfileDto } from "../../lib/records/profiles";

interface DeleteProfileDialogProps {
  candidate: ProfileDto;
  deletingProfileId: number | null;
  message: Notice | null;
  onConfirm: () => void;
  onCancel: () => void;
}

/** The confirmation before a profile and its data are removed. */
export function DeleteProfileDialog(props: DeleteProfileDialogProps) {
  const { candidate, deletingProfileId } = props;
  return (
    <ConfirmDeleteDialog
      titleId="delete-profile-title"
      title="Profili Sil"
      subtitle={candidate.name}
      isBusy={deletingProfileId !== null}
      confirmLabel={deletingProfileId === candidate.id ? "Siliniyor" : "Profili Sil"}
      message={props.message}
      onConfirm={props.onConfirm}
      onCancel={props.onCancel}
    >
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
    </ConfirmDeleteDialog>
  );
}
