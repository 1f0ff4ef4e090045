// Rows of the publication matrix as the back end answers them, for the matrix's tests.
import type {
  MarketplacePublicationCellDto,
  MarketplacePublicationProductDto,
} from "../src/lib/records/publishing";

/** An active product of one variant, 5 in stock at 100 TRY, with its cells on the marketplaces. */
export function matrixProduct(
  id: number,
  cells: MarketplacePublicationCellDto[],
  fields: Partial<MarketplacePublicationProductDto> = {},
): MarketplacePublicationProductDto {
  return {
    product_id: id,
    product_name: `Ürün ${id}`,
    brand: null,
    category_path: null,
    sku: null,
    barcode: null,
    variant_count: 1,
    total_stock: 5,
    min_sale_price: 100,
    max_sale_price: 100,
    currency: "TRY",
    status: "active",
    marketplaces: cells,
    ...fields,
  };
}
