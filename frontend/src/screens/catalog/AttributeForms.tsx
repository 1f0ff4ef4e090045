import { Save } from "lucide-react";
import type { FormEvent, Ref } from "react";
import type { CatalogMappingFrame } from "./catalogMappingFrame";
import {
  attributeOptionLabel,
  categoryLabel,
  chosenMarketplaceId,
  encodeMarketplaceValue,
  SOURCE_FIELDS,
} from "./catalogMappingModel";
import { MappingTable } from "./MappingTable";

/** How many of the selected attribute's values the values panel lists. */
const SHOWN_VALUES = 8;

const submitWith = (run: () => void) => (event: FormEvent) => {
  event.preventDefault();
  run();
};

interface AttributeFormsProps {
  frame: CatalogMappingFrame;
  ref: Ref<HTMLFormElement>;
  isFocused: boolean;
}

/** The attribute form (category, source field, attribute) and the values panel beside it. */
export function AttributeForms({ frame, ref, isFocused }: AttributeFormsProps) {
  const categories = frame.marketplaceCategories;
  const attributes = frame.marketplaceCategoryAttributes;
  const values = frame.marketplaceAttributeValues;
  const canSaveAttribute =
    chosenMarketplaceId(frame.selectedMarketplaceId) !== null &&
    frame.attributeCategoryValue !== "" &&
    frame.attributeTargetValue !== "";
  return (
    <div className="catalog-columns">
      <form
        ref={ref}
        className={`panel form-panel catalog-form${isFocused ? " catalog-panel-focus" : ""}`}
        onSubmit={submitWith(() => void frame.handleSaveAttributeMapping())}
      >
        <h2>Attribute Eşleştir</h2>
        <label>
          Pazaryeri kategori
          <select
            required
            value={frame.attributeCategoryValue}
            onChange={(event) => void frame.handleAttributeCategoryChange(event.target.value)}
          >
            {categories.length === 0 ? (
              <option value="">Kategori cache yok</option>
            ) : (
              categories.map((category) => (
                <option key={category.id} value={category.marketplace_category_id}>
                  {categoryLabel(category)}
                </option>
              ))
            )}
          </select>
        </label>
        <label>
          Kaynak alan
          <select
            required
            value={frame.attributeSourceField}
            onChange={(event) => frame.setAttributeSourceField(event.target.value)}
          >
            {SOURCE_FIELDS.map((field) => (
              <option key={field.value} value={field.value}>
                {field.label}
              </option>
            ))}
          </select>
        </label>
        <label>
          Pazaryeri attribute
          <select
            required
            value={frame.attributeTargetValue}
            onChange={(event) => void frame.handleAttributeTargetChange(event.target.value)}
          >
            {attributes.length === 0 ? (
              <option value="">Attribute cache yok</option>
            ) : (
              attributes.map((attribute) => (
                <option key={attribute.id} value={attribute.marketplace_attribute_id}>
                  {attributeOptionLabel(attribute)}
                </option>
              ))
            )}
          </select>
        </label>
        <div className="form-footer">
          <button type="submit" className="primary-action" disabled={!canSaveAttribute}>
            <Save size={17} aria-hidden="true" />
            Kaydet
          </button>
        </div>
      </form>
      <section className="panel catalog-values-panel">
        <h2>Attribute Değerleri</h2>
        <form
          className="inline-form catalog-value-form"
          onSubmit={submitWith(() => void frame.handleSaveAttributeValueMapping())}
        >
          <label>
            Kaynak değer
            <input
              required
              placeholder="Örn. Lacivert"
              value={frame.attributeSourceValue}
              onChange={(event) => frame.setAttributeSourceValue(event.target.value)}
            />
          </label>
          <label>
            Pazaryeri value
            <select
              required
              value={frame.attributeMarketplaceValue}
              onChange={(event) => frame.setAttributeMarketplaceValue(event.target.value)}
            >
              {values.length === 0 ? (
                <option value="">Value cache yok</option>
              ) : (
                values.map((value) => (
                  <option key={value.id} value={encodeMarketplaceValue(value)}>
                    {value.value_name}
                  </option>
                ))
              )}
            </select>
          </label>
          <button
            type="submit"
            className="primary-action"
            disabled={frame.attributeTargetValue === "" || values.length === 0}
          >
            <Save size={17} aria-hidden="true" />
            Value Kaydet
          </button>
        </form>
        <MappingTable
          title="Attribute value cache"
          columns={["Value ID", "Değer", "Normalize"]}
          rows={values.slice(0, SHOWN_VALUES).map((value) => ({
            key: value.id,
            cells: [value.marketplace_value_id ?? "-", value.value_name, value.normalized_value ?? "-"],
          }))}
          emptyText="Seçili attribute için value cache yok."
        />
      </section>
    </div>
  );
}
