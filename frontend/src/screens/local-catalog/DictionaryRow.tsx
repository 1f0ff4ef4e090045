import type { Dispatch, ReactNode, SetStateAction } from "react";
import { RowEditActions } from "./RowEditActions";

interface DictionaryRowProps<E extends { id: number }> {
  entryId: number;
  /** The entry's name as the row shows it outside edit mode. */
  name: string;
  productCount: number;
  /** The page's one row in edit mode; it is this row's when the ids match. */
  edit: E | null;
  setEdit: Dispatch<SetStateAction<E | null>>;
  startEdit: () => E;
  renderEditor: (editing: E) => ReactNode;
  isSaving: boolean;
  onSave: (editing: E) => Promise<void>;
  onDelete: () => Promise<void>;
}

/** A brand or category row: its name (or its edit fields), its product count and its actions. */
export function DictionaryRow<E extends { id: number }>(props: DictionaryRowProps<E>) {
  const { entryId, edit, setEdit } = props;
  const editing = edit?.id === entryId ? edit : null;
  const leaveEdit = () => setEdit((current) => (current?.id === entryId ? null : current));
  return (
    <div className="table-row local-catalog-grid local-catalog-row" role="row">
      <span role="cell">
        {editing ? props.renderEditor(editing) : <strong>{props.name}</strong>}
      </span>
      <span role="cell">{props.productCount}</span>
      <span role="cell">
        <RowEditActions
          isEditing={editing !== null}
          disabled={props.isSaving}
          onEdit={() => setEdit(props.startEdit())}
          onCancel={leaveEdit}
          onSave={() => {
            if (editing) void props.onSave(editing).then(leaveEdit);
          }}
          onDelete={() => {
            leaveEdit();
            void props.onDelete();
          }}
        />
      </span>
    </div>
  );
}
