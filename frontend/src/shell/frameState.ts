// Everything the front-end keeps while it runs: the lists, filters, drafts and message lines of
// every screen, held by the frame so they survive switching screens. Nothing is stored in the web
// view; every start begins from `initialFrameState`.
import type { ViewKey } from "./navigation";
import type {
  CentralAppVersionResult,
  DatabaseStatus,
  ImportProgress,
  Job,
  MarketplaceAccount,
  MarketplaceAttributeValue,
  MarketplaceCategory,
  MarketplaceCategoryAttribute,
  MarketplaceDto,
  MembershipProfilesOverview,
  PriceStockChange,
  ProductExportResult,
  ProductListItem,
  ProfileDto,
  RecordOf,
  SourceBrand,
  SourceCategory,
  Supplier,
  XmlSource,
} from "./records";
import type { Store } from "./store";

/** A request from one screen that another screen should bring something into view. */
export interface FocusRequest {
  target: string;
  /** The time of the request in milliseconds, so asking twice is seen as two requests. */
  token: number;
}

export interface ProductFilters {
  search: string;
  status: string;
  marketplaceStatus: string;
  xmlSource: { id: number; name: string; supplier_name: string | null } | null;
  issue: string;
}

export interface PriceStockFilters {
  /** "all", or a feed source id as decimal text. */
  xmlSourceId: string;
  status: string;
  changeType: string;
}

export interface MarketplaceAccountForm {
  /** The chosen marketplace's id as text, empty until one is known. */
  marketplaceId: string;
}

export interface ExportForm {
  /** "csv" or "xlsx". */
  format: string;
  /** The CSV layout: "standard", "opencart" or "woocommerce". */
  profile: string;
}

/** The central account tab's form fields; the password is cleared when its call ends. */
export interface CentralAccountForm {
  syncMode: string;
  serverBaseUrl: string;
  /** "login" or "register". */
  mode: string;
  name: string;
  email: string;
  password: string;
}

export interface BunnyForm {
  storageZone: string;
  storageRegion: string;
  pullZoneUrl: string;
  accessKey: string;
  hasAccessKey: boolean;
}

/** Selections and results that belong to one profile; a profile change resets them. */
export interface PerProfileState {
  selectedProduct: ProductListItem | null;
  selectedProductSyncs: RecordOf[];
  productSyncMessage: string | null;
  publishedImportResult: RecordOf | null;
  publishedImportCounts: RecordOf | null;
  publishedImportProgress: ImportProgress | null;
  accountTestResult: RecordOf | null;
  accountTestMessage: string | null;
  marketplaceAccountForm: MarketplaceAccountForm;
  priceStockHistoryCache: Record<number, RecordOf[]>;
  expandedPriceStockChangeId: number | null;
  loadingPriceStockHistoryId: number | null;
  selectedPriceStockChangeIds: number[];
}

export interface FrameState extends PerProfileState {
  requestedView: ViewKey;
  lastProfileDatabasePath: string;
  profileMessage: string | null;

  profileOverview: MembershipProfilesOverview | null;
  databaseStatus: DatabaseStatus | null;

  xmlSourcesFocus: FocusRequest | null;
  priceStockFocus: FocusRequest | null;
  productsFocus: FocusRequest | null;

  products: ProductListItem[];
  productFilters: ProductFilters;
  isLoadingProducts: boolean;
  isLoadingProductSyncs: boolean;
  /** A product another screen asked the product pool to open for editing. */
  productEditRequest: number | null;

  suppliers: Supplier[];
  xmlSources: XmlSource[];

  jobs: Job[];
  isRunningJob: boolean;

  priceStockChanges: PriceStockChange[];
  priceStockFilters: PriceStockFilters;
  isLoadingPriceStock: boolean;
  priceStockMessage: string | null;

  ordersOverview: RecordOf | null;
  isLoadingOrders: boolean;
  orderImportProgress: ImportProgress | null;
  invoiceProviderAccounts: RecordOf[];

  localCategories: RecordOf[];
  localBrands: RecordOf[];
  localOptions: RecordOf[];
  localOptionValues: RecordOf[];
  localBrandName: string;
  localCategoryName: string;
  /** The chosen parent category's id as text; empty for a top-level category. */
  localCategoryParentId: string;
  localOptionName: string;
  /** The chosen option's id as text; empty means the first listed option. */
  localOptionValueOptionId: string;
  localOptionValueName: string;
  localCatalogMessage: string | null;
  isSavingLocalCatalog: boolean;
  isSyncingTrendyolCategories: boolean;
  isSyncingTrendyolBrands: boolean;

  marketplaces: MarketplaceDto[];
  sourceCategories: SourceCategory[];
  sourceBrands: SourceBrand[];
  selectedMarketplaceId: string;
  categorySourceValue: string;
  categoryTargetValue: string;
  brandSourceValue: string;
  categoryMappings: RecordOf[];
  brandMappings: RecordOf[];
  marketplaceCategories: MarketplaceCategory[];
  marketplaceBrands: RecordOf[];
  attributeCategoryValue: string;
  attributeTargetValue: string;
  attributeMarketplaceValue: string;
  marketplaceCategoryAttributes: MarketplaceCategoryAttribute[];
  marketplaceAttributeValues: MarketplaceAttributeValue[];
  attributeMappings: RecordOf[];
  attributeValueMappings: RecordOf[];

  marketplaceAccounts: MarketplaceAccount[];

  bunnyForm: BunnyForm;
  bunnySettingsMessage: string | null;
  isSavingBunnySettings: boolean;

  exportForm: ExportForm;
  isExporting: boolean;
  lastExportResult: ProductExportResult | null;
  exportMessage: string | null;

  centralAccountForm: CentralAccountForm;
  centralAppVersion: CentralAppVersionResult | null;
  isSavingMembershipSyncMode: boolean;
  isConnectingCentralAccount: boolean;
  isRefreshingCentralAccount: boolean;
  isDisconnectingCentralAccount: boolean;
  isCheckingCentralAppVersion: boolean;

  publicationMatrix: RecordOf | null;
  publicationMessage: string | null;
  isLoadingPublicationMatrix: boolean;

  profileName: string;
  profileCatalogScope: string;
  profileMainCatalogProfileId: string;
  isCreatingProfile: boolean;
  activatingProfileId: number | null;
  deletingProfileId: number | null;
  updatingProfileThemeId: number | null;
  isRestartingApp: boolean;
  deleteProfileCandidate: ProfileDto | null;
}

export type FrameStore = Store<FrameState>;

export function perProfileDefaults(): PerProfileState {
  return {
    selectedProduct: null,
    selectedProductSyncs: [],
    productSyncMessage: null,
    publishedImportResult: null,
    publishedImportCounts: null,
    publishedImportProgress: null,
    accountTestResult: null,
    accountTestMessage: null,
    marketplaceAccountForm: { marketplaceId: "" },
    priceStockHistoryCache: {},
    expandedPriceStockChangeId: null,
    loadingPriceStockHistoryId: null,
    selectedPriceStockChangeIds: [],
  };
}

export const EMPTY_PRODUCT_FILTERS: ProductFilters = {
  search: "",
  status: "",
  marketplaceStatus: "",
  xmlSource: null,
  issue: "",
};

export function initialFrameState(): FrameState {
  return {
    ...perProfileDefaults(),
    requestedView: "dashboard",
    lastProfileDatabasePath: "",
    profileMessage: null,
    profileOverview: null,
    databaseStatus: null,
    xmlSourcesFocus: null,
    priceStockFocus: null,
    productsFocus: null,
    products: [],
    productFilters: EMPTY_PRODUCT_FILTERS,
    isLoadingProducts: false,
    isLoadingProductSyncs: false,
    productEditRequest: null,
    suppliers: [],
    xmlSources: [],
    jobs: [],
    isRunningJob: false,
    priceStockChanges: [],
    priceStockFilters: { xmlSourceId: "all", status: "pending", changeType: "all" },
    isLoadingPriceStock: false,
    priceStockMessage: null,
    ordersOverview: null,
    isLoadingOrders: false,
    orderImportProgress: null,
    invoiceProviderAccounts: [],
    localCategories: [],
    localBrands: [],
    localOptions: [],
    localOptionValues: [],
    localBrandName: "",
    localCategoryName: "",
    localCategoryParentId: "",
    localOptionName: "",
    localOptionValueOptionId: "",
    localOptionValueName: "",
    localCatalogMessage: null,
    isSavingLocalCatalog: false,
    isSyncingTrendyolCategories: false,
    isSyncingTrendyolBrands: false,
    marketplaces: [],
    sourceCategories: [],
    sourceBrands: [],
    selectedMarketplaceId: "",
    categorySourceValue: "",
    categoryTargetValue: "",
    brandSourceValue: "",
    categoryMappings: [],
    brandMappings: [],
    marketplaceCategories: [],
    marketplaceBrands: [],
    attributeCategoryValue: "",
    attributeTargetValue: "",
    attributeMarketplaceValue: "",
    marketplaceCategoryAttributes: [],
    marketplaceAttributeValues: [],
    attributeMappings: [],
    attributeValueMappings: [],
    marketplaceAccounts: [],
    bunnyForm: {
      storageZone: "",
      storageRegion: "",
      pullZoneUrl: "",
      accessKey: "",
      hasAccessKey: false,
    },
    bunnySettingsMessage: null,
    isSavingBunnySettings: false,
    exportForm: { format: "csv", profile: "standard" },
    isExporting: false,
    lastExportResult: null,
    exportMessage: null,
    centralAccountForm: {
      syncMode: "local",
      serverBaseUrl: "",
      mode: "login",
      name: "",
      email: "",
      password: "",
    },
    centralAppVersion: null,
    isSavingMembershipSyncMode: false,
    isConnectingCentralAccount: false,
    isRefreshingCentralAccount: false,
    isDisconnectingCentralAccount: false,
    isCheckingCentralAppVersion: false,
    publicationMatrix: null,
    publicationMessage: null,
    isLoadingPublicationMatrix: false,
    profileName: "",
    profileCatalogScope: "private",
    profileMainCatalogProfileId: "",
    isCreatingProfile: false,
    activatingProfileId: null,
    deletingProfileId: null,
    updatingProfileThemeId: null,
    isRestartingApp: false,
    deleteProfileCandidate: null,
  };
}
