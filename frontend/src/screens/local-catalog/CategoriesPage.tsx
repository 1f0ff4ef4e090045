import type { Dispatch, SetStateAction } from "react";
import type { LocalCategoryDto } from "../../lib/records/catalog";
import { DictionaryAddPanel } from "./DictionaryAddPanel";
import { DictionaryRow } from "./DictionaryRow";
import { DictionaryTable } from "./DictionaryTable";
import type { LocalCatalogFrame } from "./localCatalogFrame";
import {
  type CategoryEdit,
  parentChoices,
  parentIdOrNull,
  startCategoryEdit,
} from "./localCatalogModel";

interface CategoriesPageProps {
  frame: LocalCatalogFrame;
  edit: CategoryEdit | null;
  setEdit: Dispatch<SetStateAction<CategoryEdit | null>>;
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

export function CategoriesPage({ frame, edit, setEdit }: CategoriesPageProps) {
  return (
    <>
      <DictionaryAddPanel
        title="Kategori Ekle"
        pullLabel="Trendyol Kategorilerini Güncelle"
        isSyncing={frame.isSyncingTrendyolCategories}
        isSaving={frame.isSavingLocalCatalog}
        onPull={() => void frame.handleSyncTrendyolCategoriesToLocal()}
        formClassName="local-category-form"
        onSubmit={() => void frame.handleSaveLocalCategory()}
      >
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
      </DictionaryAddPanel>
      <DictionaryTable
        title="Kategoriler"
        nameColumn="Kategori"
        emptyText="Henüz kategori yok."
        isEmpty={frame.localCategories.length === 0}
      >
        {frame.localCategories.map((category) => (
          <DictionaryRow
            key={category.id}
            entryId={category.id}
            name={category.full_path}
            productCount={category.product_count}
            edit={edit}
            setEdit={setEdit}
            startEdit={() => startCategoryEdit(category)}
            renderEditor={(editing) => (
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
            )}
            isSaving={frame.isSavingLocalCatalog}
            onSave={(editing) =>
              frame.handleUpdateLocalCategory(
                category.id,
                parentIdOrNull(editing.parentId),
                editing.name,
              )
            }
            onDelete={() => frame.handleDeleteLocalCategory(category.id)}
          />
        ))}
      </DictionaryTable>
    </>
  );
}
