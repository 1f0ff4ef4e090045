// The back end's commands: each name with its argument keys in the order the back end reads them,
// the type of its arguments and the type of its answer. `invokeCommand` takes its types from here.
import type {
  BunnySettingsDto,
  SaveBunnySettingsRequest,
  UploadProductImageRequest,
  UploadProductImageResult,
} from "./records/appSettings";
import type {
  AttributeMappingDto,
  AttributeValueMappingDto,
  BrandMappingDto,
  CatalogSyncResult,
  CategoryMappingDto,
  DictionaryIdRequest,
  LocalBrandDto,
  LocalCatalogSyncResult,
  LocalCategoryDto,
  LocalOptionDto,
  LocalOptionValueDto,
  MarketplaceAttributeValueDto,
  MarketplaceBrandDto,
  MarketplaceCategoryAttributeDto,
  MarketplaceCategoryDto,
  MarketplaceDto,
  SaveAttributeMappingRequest,
  SaveAttributeValueMappingRequest,
  SaveBrandMappingRequest,
  SaveCategoryMappingRequest,
  SaveLocalBrandRequest,
  SaveLocalCategoryRequest,
  SaveLocalOptionRequest,
  SaveLocalOptionValueRequest,
  SourceBrandDto,
  SourceCategoryDto,
  UpdateLocalBrandRequest,
  UpdateLocalCategoryRequest,
} from "./records/catalog";
import type {
  CentralAccountResult,
  CentralAppVersionResult,
  CentralLoginRequest,
  CentralRegisterRequest,
  UpdateMembershipSyncModeRequest,
} from "./records/centralAccount";
import type { DatabaseStatus } from "./records/database";
import type { ProductExportRequest, ProductExportResult } from "./records/exports";
import type {
  AnalyzeXmlCatalogMatchesRequest,
  SaveXmlCatalogMappingsRequest,
  XmlCatalogPreparation,
} from "./records/feedCatalog";
import type {
  CreateSupplierRequest,
  CreateXmlSourceRequest,
  DeleteXmlSourceRequest,
  DeleteXmlSourceResult,
  ImportResult,
  SupplierDto,
  UpdateXmlSourceMissingPolicyRequest,
  XmlSource,
  XmlSourceHealthReport,
  XmlSourceIdRequest,
} from "./records/feedSources";
import type {
  AnalyzeXmlUrlRequest,
  FieldMappingDto,
  SaveFieldMappingsRequest,
  SimulateXmlSourceRequest,
  SimulateXmlTemplateRequest,
  UpdateXmlSourceProductNodePathRequest,
  XmlAnalysis,
  XmlImportSimulation,
} from "./records/feedTemplate";
import type {
  InvoiceProviderAccountDto,
  SaveInvoiceProviderAccountRequest,
} from "./records/invoiceProviders";
import type {
  ClearJobsResult,
  EnqueuePublishProductsBatchRequest,
  EnqueuePublishProductsBatchResult,
  JobBatchRunResult,
  JobRecord,
  JobRunResult,
  QueuedJob,
} from "./records/jobs";
import type {
  DeleteMarketplaceVariantLinkRequest,
  ImportPublishedProductsRequest,
  ImportPublishedProductsResult,
  MarketplaceAccount,
  MarketplaceAccountIdRequest,
  MarketplaceVariantLink,
  PublishedProductCounts,
  SaveMarketplaceAccountRequest,
  SavePublishedProductManualMatchRequest,
  SavePublishedProductManualMatchResult,
  TestMarketplaceAccountResult,
} from "./records/marketplaces";
import type {
  InvoiceDraftBatchResultDto,
  InvoiceDraftResultDto,
  InvoiceIssueBatchResultDto,
  InvoiceIssueResultDto,
  InvoiceMarketplaceSubmissionBatchResultDto,
  InvoiceMarketplaceSubmissionResultDto,
  MarketplaceOrderDetailDto,
  MarketplaceOrderImportRequest,
  MarketplaceOrderImportResult,
  OrdersInvoicesOverviewDto,
} from "./records/orders";
import type {
  EnqueueXmlPriceStockChangesRequest,
  EnqueueXmlPriceStockChangesResult,
  ListXmlPriceStockChangesRequest,
  XmlPriceStockChangeDto,
  XmlPriceStockChangeHistoryDto,
} from "./records/priceStockChanges";
import type {
  CreateProductVariantRequest,
  DeleteProductsByXmlSourceRequest,
  DeleteProductsRequest,
  DeleteProductsResult,
  ManualProductRequest,
  ProductListItemDto,
  ProductListRequest,
  ProductVariantDto,
  SavePrimaryProductImageRequest,
  UpdateProductRequest,
  UpdateProductVariantRequest,
} from "./records/products";
import type {
  CheckProductReadinessRequest,
  ListMarketplacePublishSyncsRequest,
  ListProductReadinessRequest,
  MarketplacePublicationMatrixDto,
  MarketplacePublishSyncDto,
  ProductMarketplaceSyncDto,
  ProductPayloadPreview,
  ProductReadinessListResult,
  ProductReadinessResult,
  UpdateProductMarketplaceManagementRequest,
} from "./records/publishing";
import type {
  ActivateProfileResult,
  CreateProfileRequest,
  MembershipProfilesOverview,
  ProfileIdRequest,
  UpdateProfileThemeRequest,
} from "./records/profiles";

/** One command: its argument keys; the argument and answer types ride along for the compiler. */
export interface Command<Args extends object, Answer> {
  readonly keys: ReadonlyArray<keyof Args & string>;
  /** Never set: it only carries the two types. */
  readonly types?: (args: Args) => Answer;
}

type NoArgs = Record<never, never>;

function command<Args extends object, Answer>(
  ...keys: Array<keyof Args & string>
): Command<Args, Answer> {
  return { keys };
}

export const COMMANDS = {
  // profiles, the membership and the central account
  activate_profile: command<{ request: ProfileIdRequest }, ActivateProfileResult>("request"),
  create_profile: command<{ request: CreateProfileRequest }, MembershipProfilesOverview>("request"),
  delete_profile: command<{ request: ProfileIdRequest }, MembershipProfilesOverview>("request"),
  list_membership_profiles: command<NoArgs, MembershipProfilesOverview>(),
  restart_app: command<NoArgs, null>(),
  update_profile_theme: command<
    { request: UpdateProfileThemeRequest },
    MembershipProfilesOverview
  >("request"),
  check_central_app_version: command<NoArgs, CentralAppVersionResult>(),
  connect_central_account_login: command<
    { request: CentralLoginRequest },
    CentralAccountResult
  >("request"),
  connect_central_account_register: command<
    { request: CentralRegisterRequest },
    CentralAccountResult
  >("request"),
  disconnect_central_account: command<NoArgs, CentralAccountResult>(),
  refresh_central_account: command<NoArgs, CentralAccountResult>(),
  update_membership_sync_mode: command<
    { request: UpdateMembershipSyncModeRequest },
    MembershipProfilesOverview
  >("request"),

  // database
  database_status: command<NoArgs, DatabaseStatus>(),

  // health
  health_check: command<NoArgs, { app: string; status: string }>(),

  // products, their variants and publications
  create_manual_product: command<{ request: ManualProductRequest }, number>("request"),
  create_product_variant: command<
    { request: CreateProductVariantRequest },
    ProductVariantDto
  >("request"),
  delete_products: command<{ request: DeleteProductsRequest }, DeleteProductsResult>("request"),
  delete_products_by_xml_source: command<
    { request: DeleteProductsByXmlSourceRequest },
    DeleteProductsResult
  >("request"),
  get_primary_product_image: command<{ productId: number }, string | null>("productId"),
  list_product_variants: command<{ productId: number }, ProductVariantDto[]>("productId"),
  list_products: command<{ request?: ProductListRequest | null }, ProductListItemDto[]>("request"),
  save_primary_product_image: command<{ request: SavePrimaryProductImageRequest }, null>("request"),
  update_product: command<{ request: UpdateProductRequest }, null>("request"),
  update_product_variant: command<
    { request: UpdateProductVariantRequest },
    ProductVariantDto
  >("request"),
  list_marketplace_publication_matrix: command<NoArgs, MarketplacePublicationMatrixDto>(),
  list_marketplace_publish_syncs: command<
    { request: ListMarketplacePublishSyncsRequest },
    MarketplacePublishSyncDto[]
  >("request"),
  list_product_marketplace_syncs: command<
    { productId: number },
    ProductMarketplaceSyncDto[]
  >("productId"),
  update_product_marketplace_management: command<
    { request: UpdateProductMarketplaceManagementRequest },
    ProductMarketplaceSyncDto
  >("request"),

  // application settings and the image CDN
  get_bunny_settings: command<NoArgs, BunnySettingsDto | null>(),
  save_bunny_settings: command<{ request: SaveBunnySettingsRequest }, BunnySettingsDto>("request"),
  upload_product_image_to_bunny: command<
    { request: UploadProductImageRequest },
    UploadProductImageResult
  >("request"),

  // marketplace accounts and published listings
  delete_marketplace_variant_link: command<
    { request: DeleteMarketplaceVariantLinkRequest },
    MarketplaceVariantLink[]
  >("request"),
  get_trendyol_published_product_counts: command<
    { request: MarketplaceAccountIdRequest },
    PublishedProductCounts
  >("request"),
  import_trendyol_published_products: command<
    { request: ImportPublishedProductsRequest },
    ImportPublishedProductsResult
  >("request"),
  list_marketplace_accounts: command<NoArgs, MarketplaceAccount[]>(),
  list_marketplace_variant_links: command<
    { request: MarketplaceAccountIdRequest },
    MarketplaceVariantLink[]
  >("request"),
  save_marketplace_account: command<
    { request: SaveMarketplaceAccountRequest },
    MarketplaceAccount[]
  >("request"),
  save_published_product_manual_match: command<
    { request: SavePublishedProductManualMatchRequest },
    SavePublishedProductManualMatchResult
  >("request"),
  test_marketplace_account: command<
    { request: MarketplaceAccountIdRequest },
    TestMarketplaceAccountResult
  >("request"),

  // catalog dictionary and mappings
  delete_local_brand: command<{ request: DictionaryIdRequest }, LocalBrandDto[]>("request"),
  delete_local_category: command<{ request: DictionaryIdRequest }, LocalCategoryDto[]>("request"),
  list_attribute_mappings: command<
    { marketplaceId: number; marketplaceCategoryId: string },
    AttributeMappingDto[]
  >("marketplaceId", "marketplaceCategoryId"),
  list_attribute_value_mappings: command<
    { marketplaceId: number; marketplaceCategoryId: string; marketplaceAttributeId: string },
    AttributeValueMappingDto[]
  >("marketplaceId", "marketplaceCategoryId", "marketplaceAttributeId"),
  list_brand_mappings: command<{ marketplaceId: number }, BrandMappingDto[]>("marketplaceId"),
  list_category_mappings: command<
    { marketplaceId: number },
    CategoryMappingDto[]
  >("marketplaceId"),
  list_local_brands: command<NoArgs, LocalBrandDto[]>(),
  list_local_categories: command<NoArgs, LocalCategoryDto[]>(),
  list_local_option_values: command<
    { optionId?: number | null },
    LocalOptionValueDto[]
  >("optionId"),
  list_local_options: command<NoArgs, LocalOptionDto[]>(),
  list_marketplace_attribute_values: command<
    { marketplaceId: number; marketplaceAttributeId: string },
    MarketplaceAttributeValueDto[]
  >("marketplaceId", "marketplaceAttributeId"),
  list_marketplace_brands: command<
    { marketplaceId: number },
    MarketplaceBrandDto[]
  >("marketplaceId"),
  list_marketplace_categories: command<
    { marketplaceId: number },
    MarketplaceCategoryDto[]
  >("marketplaceId"),
  list_marketplace_category_attributes: command<
    { marketplaceId: number; marketplaceCategoryId: string },
    MarketplaceCategoryAttributeDto[]
  >("marketplaceId", "marketplaceCategoryId"),
  list_marketplaces: command<NoArgs, MarketplaceDto[]>(),
  list_source_brands: command<NoArgs, SourceBrandDto[]>(),
  list_source_categories: command<NoArgs, SourceCategoryDto[]>(),
  save_attribute_mapping: command<
    { request: SaveAttributeMappingRequest },
    AttributeMappingDto[]
  >("request"),
  save_attribute_value_mapping: command<
    { request: SaveAttributeValueMappingRequest },
    AttributeValueMappingDto[]
  >("request"),
  save_brand_mapping: command<{ request: SaveBrandMappingRequest }, BrandMappingDto[]>("request"),
  save_category_mapping: command<
    { request: SaveCategoryMappingRequest },
    CategoryMappingDto[]
  >("request"),
  save_local_brand: command<{ request: SaveLocalBrandRequest }, LocalBrandDto[]>("request"),
  save_local_category: command<
    { request: SaveLocalCategoryRequest },
    LocalCategoryDto[]
  >("request"),
  save_local_option: command<{ request: SaveLocalOptionRequest }, LocalOptionDto[]>("request"),
  save_local_option_value: command<
    { request: SaveLocalOptionValueRequest },
    LocalOptionValueDto[]
  >("request"),
  search_local_brands: command<{ query: string }, LocalBrandDto[]>("query"),
  search_local_categories: command<{ query: string }, LocalCategoryDto[]>("query"),
  sync_marketplace_catalog: command<{ marketplaceId: number }, CatalogSyncResult>("marketplaceId"),
  sync_trendyol_brands_to_local: command<NoArgs, LocalCatalogSyncResult>(),
  sync_trendyol_categories_to_local: command<NoArgs, LocalCatalogSyncResult>(),
  update_local_brand: command<{ request: UpdateLocalBrandRequest }, LocalBrandDto[]>("request"),
  update_local_category: command<
    { request: UpdateLocalCategoryRequest },
    LocalCategoryDto[]
  >("request"),

  // feed sources, field mapping and catalog matching
  import_xml_source: command<{ sourceId: number }, ImportResult>("sourceId"),
  analyze_xml_catalog_matches: command<
    { request: AnalyzeXmlCatalogMatchesRequest },
    XmlCatalogPreparation
  >("request"),
  analyze_xml_source: command<{ sourceId: number }, XmlAnalysis>("sourceId"),
  analyze_xml_url: command<{ request: AnalyzeXmlUrlRequest }, XmlAnalysis>("request"),
  create_supplier: command<{ request: CreateSupplierRequest }, SupplierDto>("request"),
  create_xml_source: command<{ request: CreateXmlSourceRequest }, XmlSource>("request"),
  delete_xml_source: command<
    { request: DeleteXmlSourceRequest },
    DeleteXmlSourceResult
  >("request"),
  enqueue_xml_price_stock_changes: command<
    { request: EnqueueXmlPriceStockChangesRequest },
    EnqueueXmlPriceStockChangesResult
  >("request"),
  get_xml_source_health_report: command<
    { request: XmlSourceIdRequest },
    XmlSourceHealthReport
  >("request"),
  list_field_mappings: command<{ xmlSourceId: number }, FieldMappingDto[]>("xmlSourceId"),
  list_suppliers: command<NoArgs, SupplierDto[]>(),
  list_xml_price_stock_change_history: command<
    { changeId: number },
    XmlPriceStockChangeHistoryDto[]
  >("changeId"),
  list_xml_price_stock_changes: command<
    { request: ListXmlPriceStockChangesRequest },
    XmlPriceStockChangeDto[]
  >("request"),
  list_xml_sources: command<NoArgs, XmlSource[]>(),
  save_field_mappings: command<
    { request: SaveFieldMappingsRequest },
    FieldMappingDto[]
  >("request"),
  save_xml_catalog_mappings: command<
    { request: SaveXmlCatalogMappingsRequest },
    XmlCatalogPreparation
  >("request"),
  simulate_xml_source: command<
    { request: SimulateXmlSourceRequest },
    XmlImportSimulation
  >("request"),
  simulate_xml_template: command<
    { request: SimulateXmlTemplateRequest },
    XmlImportSimulation
  >("request"),
  update_xml_source_missing_policy: command<
    { request: UpdateXmlSourceMissingPolicyRequest },
    XmlSource
  >("request"),
  update_xml_source_product_node_path: command<
    { request: UpdateXmlSourceProductNodePathRequest },
    XmlSource
  >("request"),

  // orders and invoices
  create_invoice_draft_for_order: command<{ orderId: number }, InvoiceDraftResultDto>("orderId"),
  create_invoice_drafts_for_pending_orders: command<
    { limit?: number | null },
    InvoiceDraftBatchResultDto
  >("limit"),
  import_marketplace_orders: command<
    { request?: MarketplaceOrderImportRequest | null; limit?: number | null },
    MarketplaceOrderImportResult
  >("request", "limit"),
  issue_draft_invoices: command<{ limit?: number | null }, InvoiceIssueBatchResultDto>("limit"),
  issue_invoice: command<{ invoiceId: number }, InvoiceIssueResultDto>("invoiceId"),
  marketplace_order_detail: command<{ orderId: number }, MarketplaceOrderDetailDto>("orderId"),
  orders_invoices_overview: command<NoArgs, OrdersInvoicesOverviewDto>(),
  submit_invoice_to_marketplace: command<
    { invoiceId: number },
    InvoiceMarketplaceSubmissionResultDto
  >("invoiceId"),
  submit_issued_invoices_to_marketplace: command<
    { limit?: number | null },
    InvoiceMarketplaceSubmissionBatchResultDto
  >("limit"),

  // invoice providers
  list_invoice_provider_accounts: command<NoArgs, InvoiceProviderAccountDto[]>(),
  save_invoice_provider_account: command<
    { request: SaveInvoiceProviderAccountRequest },
    InvoiceProviderAccountDto[]
  >("request"),

  // publishing readiness
  check_product_readiness: command<
    { request: CheckProductReadinessRequest },
    ProductReadinessResult
  >("request"),
  list_product_readiness: command<
    { request: ListProductReadinessRequest },
    ProductReadinessListResult
  >("request"),

  // job queue
  clear_jobs: command<NoArgs, ClearJobsResult>(),
  enqueue_close_marketplace_product_sale: command<
    { productId: number; marketplaceId: number },
    JobRecord
  >("productId", "marketplaceId"),
  enqueue_import_xml_source: command<{ sourceId: number }, QueuedJob>("sourceId"),
  enqueue_marketplace_batch_recheck: command<
    { productId: number; marketplaceId: number; operation: string; batchRequestId: string },
    QueuedJob
  >("productId", "marketplaceId", "operation", "batchRequestId"),
  enqueue_open_marketplace_product_sale: command<
    { productId: number; marketplaceId: number },
    JobRecord
  >("productId", "marketplaceId"),
  enqueue_orders_invoice_workflow: command<{ limit: number }, JobRecord[]>("limit"),
  enqueue_publish_product: command<
    { productId: number; marketplaceId: number },
    JobRecord
  >("productId", "marketplaceId"),
  enqueue_publish_products_batch: command<
    { request: EnqueuePublishProductsBatchRequest },
    EnqueuePublishProductsBatchResult
  >("request"),
  enqueue_sync_price_stock: command<
    { productId: number; marketplaceId: number },
    QueuedJob
  >("productId", "marketplaceId"),
  list_jobs: command<NoArgs, JobRecord[]>(),
  preview_product_marketplace_payload: command<
    { productId: number; marketplaceId: number },
    ProductPayloadPreview
  >("productId", "marketplaceId"),
  retry_failed_job: command<{ jobId: number }, JobRecord>("jobId"),
  run_due_jobs: command<{ limit?: number | null }, JobBatchRunResult>("limit"),
  run_next_job: command<NoArgs, JobRunResult | null>(),

  // product exports
  export_products_csv: command<
    { request?: ProductExportRequest | null },
    ProductExportResult
  >("request"),
  export_products_xlsx: command<
    { request?: ProductExportRequest | null },
    ProductExportResult
  >("request"),
};

export type CommandName = keyof typeof COMMANDS;

export type CommandArgs<C extends CommandName> =
  (typeof COMMANDS)[C] extends Command<infer Args, unknown> ? Args : never;

export type CommandAnswer<C extends CommandName> =
  (typeof COMMANDS)[C] extends Command<never, infer Answer> ? Answer : never;

/** The argument object, which a command without required keys may leave out. */
export type CommandArgsParameter<C extends CommandName> =
  Partial<CommandArgs<C>> extends CommandArgs<C> ? [args?: CommandArgs<C>] : [args: CommandArgs<C>];
