// The product exports.

export interface ProductExportRequest {
  /** The CSV layout: "standard", "opencart" or "woocommerce"; the workbook ignores it. */
  profile: string;
  query: string | null;
  status: string | null;
}

/** Where a product export wrote its file, and how many variant lines it holds. */
export interface ProductExportResult {
  file_path: string;
  exported_rows: number;
}
