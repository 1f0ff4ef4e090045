import type { CatalogMappingFrame } from "./catalogMappingFrame";
import { attributeMappingType, sourceFieldLabel } from "./catalogMappingModel";
import { MappingTable } from "./MappingTable";

/** The four mapping lists of the chosen marketplace, newest change first. */
export function MappingTables({ frame }: { frame: CatalogMappingFrame }) {
  return (
    <>
      <div className="catalog-columns">
        <MappingPanel title="Kategori Eşleşmeleri">
          <MappingTable
            title="Kategori Eşleşmeleri"
            columns={["Kaynak", "Hedef", "Durum"]}
            rows={frame.categoryMappings.map((mapping) => ({
              key: mapping.id,
              cells: [
                mapping.source_category_path,
                mapping.marketplace_category_id,
                mapping.is_active === 1 ? "active" : "passive",
              ],
            }))}
            emptyText="Henüz kategori eşleştirmesi yok."
          />
        </MappingPanel>
        <MappingPanel title="Marka Eşleşmeleri">
          <MappingTable
            title="Marka Eşleşmeleri"
            columns={["Kaynak", "Hedef", "Onay"]}
            rows={frame.brandMappings.map((mapping) => ({
              key: mapping.id,
              cells: [
                mapping.source_brand,
                mapping.marketplace_brand_id,
                mapping.is_approved === 1 ? "approved" : "pending",
              ],
            }))}
            emptyText="Henüz marka eşleştirmesi yok."
          />
        </MappingPanel>
      </div>
      <div className="catalog-columns">
        <MappingPanel title="Value Eşleşmeleri">
          <MappingTable
            title="Value Eşleşmeleri"
            columns={["Kaynak Değer", "Pazaryeri Value", "Attribute"]}
            rows={frame.attributeValueMappings.map((mapping) => ({
              key: mapping.id,
              cells: [
                mapping.source_value,
                mapping.marketplace_value_name,
                mapping.marketplace_attribute_name ?? mapping.marketplace_attribute_id,
              ],
            }))}
            emptyText="Henüz value eşleştirmesi yok."
          />
        </MappingPanel>
        <MappingPanel title="Attribute Eşleşmeleri">
          <MappingTable
            title="Attribute Eşleşmeleri"
            columns={["Kaynak Alan", "Attribute", "Tip"]}
            rows={frame.attributeMappings.map((mapping) => ({
              key: mapping.id,
              cells: [
                sourceFieldLabel(mapping.source_field),
                mapping.marketplace_attribute_name ?? mapping.marketplace_attribute_id,
                attributeMappingType(mapping),
              ],
            }))}
            emptyText="Henüz attribute eşleştirmesi yok."
          />
        </MappingPanel>
      </div>
    </>
  );
}

function MappingPanel({ title, children }: { title: string; children: React.ReactNode }) {
  return (
    <section className="panel table-panel">
      <div className="panel-header compact">
        <h2>{title}</h2>
      </div>
      {children}
    </section>
  );
}
