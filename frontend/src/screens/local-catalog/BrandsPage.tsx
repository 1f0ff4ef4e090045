import type { Dispatch, SetStateAction } from "react";
import { DictionaryAddPanel } from "./DictionaryAddPanel";
import { DictionaryRow } from "./DictionaryRow";
import { DictionaryTable } from "./DictionaryTable";
import type { LocalCatalogFrame } from "./localCatalogFrame";
import { type BrandEdit, startBrandEdit } from "./localCatalogModel";

interface BrandsPageProps {
  frame: LocalCatalogFrame;
  edit: BrandEdit | null;
  setEdit: Dispatch<SetStateAction<BrandEdit | null>>;
}

export function BrandsPage({ frame, edit, setEdit }: BrandsPageProps) {
  return (
    <>
      <DictionaryAddPanel
        title="Marka Ekle"
        pullLabel="Trendyol Markalarını Güncelle"
        isSyncing={frame.isSyncingTrendyolBrands}
        isSaving={frame.isSavingLocalCatalog}
        onPull={() => void frame.handleSyncTrendyolBrandsToLocal()}
        formClassName="local-brand-form"
        onSubmit={() => void frame.handleSaveLocalBrand()}
      >
        <label>
          Marka adı
          <input
            required
            placeholder="Örn. Samsung"
            value={frame.localBrandName}
            onChange={(event) => frame.setLocalBrandName(event.target.value)}
          />
        </label>
      </DictionaryAddPanel>
      <DictionaryTable
        title="Markalar"
        nameColumn="Marka"
        emptyText="Henüz marka yok."
        isEmpty={frame.localBrands.length === 0}
      >
        {frame.localBrands.map((brand) => (
          <DictionaryRow
            key={brand.id}
            entryId={brand.id}
            name={brand.name}
            productCount={brand.product_count}
            edit={edit}
            setEdit={setEdit}
            startEdit={() => startBrandEdit(brand)}
            renderEditor={(editing) => (
              <input
                className="local-catalog-edit-field"
                aria-label="Marka adı"
                value={editing.name}
                onChange={(event) => setEdit({ ...editing, name: event.target.value })}
              />
            )}
            isSaving={frame.isSavingLocalCatalog}
            onSave={(editing) => frame.handleUpdateLocalBrand(brand.id, editing.name)}
            onDelete={() => frame.handleDeleteLocalBrand(brand.id)}
          />
        ))}
      </DictionaryTable>
    </>
  );
}
