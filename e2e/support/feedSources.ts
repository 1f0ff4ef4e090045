// Feed sources set up through the program's commands: a supplier, its feed at an address or in a
// file, and which product field each feed path fills.
import type { RunningApp } from "./app";
import { SUPPLIER_FEED_MAPPINGS, SUPPLIER_FEED_PRODUCT } from "./supplierFeed";

export interface FeedSourceSetup {
  supplier: string;
  supplierCode?: string;
  name: string;
  url?: string;
  file?: string;
  productNode: string;
  variantMode: "nested" | "single";
  /** Each feed path with the product field it fills. */
  mappings: ReadonlyArray<readonly [string, string]>;
}

/** Creates the supplier and its feed source with the mappings, and answers the source's id. */
export async function createFeedSource(app: RunningApp, setup: FeedSourceSetup): Promise<number> {
  const supplier = await app.invoke<{ id: number }>("create_supplier", {
    request: { name: setup.supplier, code: setup.supplierCode ?? null, website: null },
  });
  const source = await app.invoke<{ id: number }>("create_xml_source", {
    request: {
      supplier_id: supplier.id,
      name: setup.name,
      source_type: setup.url === undefined ? "file" : "url",
      source_url: setup.url ?? null,
      file_path: setup.file ?? null,
      product_node_path: setup.productNode,
      variant_mode: setup.variantMode,
      group_code_field: null,
    },
  });
  await app.invoke("save_field_mappings", {
    request: {
      xml_source_id: source.id,
      mappings: setup.mappings.map(([path, target]) => ({
        source_field_path: path,
        target_field: target,
        transform_type: null,
        default_value: null,
        is_required: false,
      })),
    },
  });
  return source.id;
}

/** The source "Anka XML" of the supplier "Anka Toptan": supplierFeed's feed at this address. */
export function supplierFeedSource(url: string): FeedSourceSetup {
  return {
    supplier: "Anka Toptan",
    supplierCode: "ANK",
    name: "Anka XML",
    url,
    productNode: SUPPLIER_FEED_PRODUCT,
    variantMode: "nested",
    mappings: SUPPLIER_FEED_MAPPINGS,
  };
}
