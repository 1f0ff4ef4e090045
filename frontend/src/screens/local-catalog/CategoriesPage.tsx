import { Save } from "lucide-react";
import type { Dispatch, FormEvent, SetStateAction } from "react";
import { DictionaryTable } from "./DictionaryTable";
import type { LocalCatalogFrame } from "./localCatalogFrame";
import {
  type CategoryEdit,
  parentChoices,
  parentIdOrNull,
  startCategoryEdit,
} from "./localCatalogModel";
import type { LocalCategoryDto } from "./localCatalogRecords";
import { RowEditActions } from "./RowEditActions";
import { TrendyolPullButton } from "./TrendyolPullButton";

interface CategoriesPageProps {
  frame: LocalCatalogFrame;
  edit: CategoryEdit | null;
  setEdit: Dispatch<SetStateAction<CategoryEdit | null>>;
}

interface CategoryRowProps extends CategoriesPageProps {
  category: LocalCategoryDto;
}

function ParentOptions({ categories }: { categories: readonly LocalCategoryDto[] }) {
  return (
    <>
      <option value="">Ana kategori</option>
      {categories.map((category) => (
        <option key={category.id} value={category.id}>
          {category.full_path}
        </option>
      ))}
    </>
  );
}

function CategoryRow({ frame, category, edit, setEdit }: CategoryRowProps) {
  const editing = edit?.id === category.id ? edit : null;
  const leaveEdit = () => setEdit((current) => (current?.id === category.id ? null : current));
  return (
    <div className="table-row local-catalog-grid local-catalog-row" role="row">
      <span role="cell">
        {editing ? (
          <span className="local-category-edit">
            <select
              className="local-catalog-edit-field"
              aria-label="Üst kategori"
              value={editing.parentId}
              onChange={(event) => setEdit({ ...editing, parentId: event.target.value })}
            >
              <ParentOptions categories={parentChoices(frame.localCategories, category)} />
            </select>
            <input
              className="local-catalog-edit-field"
              aria-label="Kategori adı"
              value={editing.name}
              onChange={(event) => setEdit({ ...editing, name: event.target.value })}
            />
          </span>
        ) : (
          <strong>{category.full_path}</strong>
        )}
      </span>
      <span role="cell">{category.product_count}</span>
      <span role="cell">
        <RowEditActions
          isEditing={editing !== null}
          disabled={frame.isSavingLocalCatalog}
          onEdit={() => setEdit(startCategoryEdit(category))}
          onCancel={leaveEdit}
          onSave={() => {
            if (!editing) return;
            const parentId = parentIdOrNull(editing.parentId);
            void frame
              .handleUpdateLocalCategory(category.id, parentId, editing.name)
              .then(leaveEdit);
          }}
          onDelete={() => {
            leaveEdit();
            void frame.handleDeleteLocalCategory(category.id);
          }}
        />
      </span>
    </div>
  );
}

export function CategoriesPage(props: CategoriesPageProps) {
  const { frame } = props;
  const submit = (event: FormEvent) => {
    event.preventDefault();
    void frame.handleSaveLocalCategory();
  };
  return (
    <>
      <section className="panel local-catalog-form-panel">
        <div className="panel-header compact">
          <h2>Kategori Ekle</h2>
          <TrendyolPullButton
            label="Trendyol Kategorilerini Güncelle"
            isSyncing={frame.isSyncingTrendyolCategories}
            isSaving={frame.isSavingLocalCatalog}
            onPull={() => void frame.handleSyncTrendyolCategoriesToLocal()}
          />
        </div>
        <form className="inline-form local-category-form" onSubmit={submit}>
          <label>
            Üst kategori
            <select
              value={frame.localCategoryParentId}
              onChange={(event) => frame.setLocalCategoryParentId(event.target.value)}
            >
              <ParentOptions categories={frame.localCategories} />
            </select>
          </label>
          <label>
            Kategori adı
            <input
              required
              placeholder="Örn. Telefon"
              value={frame.localCategoryName}
              onChange={(event) => frame.setLocalCategoryName(event.target.value)}
            />
          </label>
          <button type="submit" className="primary-action" disabled={frame.isSavingLocalCatalog}>
            <Save size={17} aria-hidden="true" />
            Kaydet
          </button>
        </form>
      </section>
      <DictionaryTable
        title="Kategoriler"
        nameColumn="Kategori"
        emptyText="Henüz kategori yok."
        isEmpty={frame.localCategories.length === 0}
      >
        {frame.localCategories.map((category) => (
          <CategoryRow key={category.id} {...props} category={category} />
        ))}
      </DictionaryTable>
    </>
  );
}
