import { Save } from "lucide-react";
import type { Dispatch, FormEvent, SetStateAction } from "react";
import { DictionaryTable } from "./DictionaryTable";
import type { LocalCatalogFrame } from "./localCatalogFrame";
import { type BrandEdit, startBrandEdit } from "./localCatalogModel";
import type { LocalBrandDto } from "./localCatalogRecords";
import { RowEditActions } from "./RowEditActions";
import { TrendyolPullButton } from "./TrendyolPullButton";

interface BrandsPageProps {
  frame: LocalCatalogFrame;
  edit: BrandEdit | null;
  setEdit: Dispatch<SetStateAction<BrandEdit | null>>;
}

interface BrandRowProps extends BrandsPageProps {
  brand: LocalBrandDto;
}

function BrandRow({ frame, brand, edit, setEdit }: BrandRowProps) {
  const editing = edit?.id === brand.id ? edit : null;
  const leaveEdit = () => setEdit((current) => (current?.id === brand.id ? null : current));
  return (
    <div className="table-row local-catalog-grid local-catalog-row" role="row">
      <span role="cell">
        {editing ? (
          <input
            className="local-catalog-edit-field"
            aria-label="Marka adı"
            value={editing.name}
            onChange={(event) => setEdit({ ...editing, name: event.target.value })}
          />
        ) : (
          <strong>{brand.name}</strong>
        )}
      </span>
      <span role="cell">{brand.product_count}</span>
      <span role="cell">
        <RowEditActions
          isEditing={editing !== null}
          disabled={frame.isSavingLocalCatalog}
          onEdit={() => setEdit(startBrandEdit(brand))}
          onCancel={leaveEdit}
          onSave={() => {
            if (editing) void frame.handleUpdateLocalBrand(brand.id, editing.name).then(leaveEdit);
          }}
          onDelete={() => {
            leaveEdit();
            void frame.handleDeleteLocalBrand(brand.id);
          }}
        />
      </span>
    </div>
  );
}

export function BrandsPage(props: BrandsPageProps) {
  const { frame } = props;
  const submit = (event: FormEvent) => {
    event.preventDefault();
    void frame.handleSaveLocalBrand();
  };
  return (
    <>
      <section className="panel local-catalog-form-panel">
        <div className="panel-header compact">
          <h2>Marka Ekle</h2>
          <TrendyolPullButton
            label="Trendyol Markalarını Güncelle"
            isSyncing={frame.isSyncingTrendyolBrands}
            isSaving={frame.isSavingLocalCatalog}
            onPull={() => void frame.handleSyncTrendyolBrandsToLocal()}
          />
        </div>
        <form className="inline-form local-brand-form" onSubmit={submit}>
          <label>
            Marka adı
            <input
              required
              placeholder="Örn. Samsung"
              value={frame.localBrandName}
              onChange={(event) => frame.setLocalBrandName(event.target.value)}
            />
          </label>
          <button type="submit" className="primary-action" disabled={frame.isSavingLocalCatalog}>
            <Save size={17} aria-hidden="true" />
            Kaydet
          </button>
        </form>
      </section>
      <DictionaryTable
        title="Markalar"
        nameColumn="Marka"
        emptyText="Henüz marka yok."
        isEmpty={frame.localBrands.length === 0}
      >
        {frame.localBrands.map((brand) => (
          <BrandRow key={brand.id} {...props} brand={brand} />
        ))}
      </DictionaryTable>
    </>
  );
}
