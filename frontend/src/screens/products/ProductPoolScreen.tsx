import { Plus, RefreshCw, Trash2 } from "lucide-react";
import { useEffect, useLayoutEffect, useRef, useState } from "react";
import type { ViewKey } from "../../lib/frame/views";
import type { Notice } from "../../lib/notice";
import type { JobRecord } from "../../lib/records/jobs";
import type { ProductListItemDto, PublicationRecord } from "../../lib/records/products";
import {
  type FocusRequest,
  isListNarrowed,
  type ProductFilters,
} from "../../lib/state/productListState";
import { useStoreState } from "../../lib/store";
import { MessageLine } from "../../components/MessageLine";
import { closeDeleteDialog, confirmDelete, requestDelete } from "./deleteProducts";
import { DeleteProductsDialog } from "./DeleteProductsDialog";
import { canQueueDifferences, queueTickedDifferences } from "./differenceQueueing";
import { createPoolStore, type PoolFrame, READ_ONLY_NOTICE } from "./poolState";
import { ProductEditPanel } from "./ProductEditPanel";
import { ProductFilterBar } from "./ProductFilterBar";
import { ProductOperationsPanel } from "./ProductOperationsPanel";
import { ProductPublicationsPanel } from "./ProductPublicationsPanel";
import { poolTotalsLine } from "./poolHeader";
import { openProductEdit } from "./productEdit";
import { ProductTable } from "./ProductTable";
import { keepListedTicks } from "./selection";
import { VariantEditPanel } from "./VariantEditPanel";
import { VariantListPanel } from "./VariantListPanel";
import { centerRow } from "../../components/tableRows";
import "./products.css";

export interface ProductPoolScreenProps {
  products: ProductListItemDto[];
  isLoadingProducts: boolean;
  /** Why the last list load failed; none after a successful one. */
  productsLoadError: Notice | null;
  filters: ProductFilters;
  onFiltersChange: (patch: Partial<ProductFilters>) => void;
  selectedProductId: number | null;
  publicationRecords: PublicationRecord[];
  isLoadingPublicationRecords: boolean;
  publicationRecordsMessage: Notice | null;
  jobs: JobRecord[];
  /** A product another screen asked to open for editing. */
  editRequest: number | null;
  clearEditRequest: () => void;
  dashboardFocus: FocusRequest | null;
  isCatalogReadOnly: boolean;
  refreshProducts: () => Promise<void>;
  refreshJobs: () => Promise<void>;
  handleSelectProduct: (productId: number) => Promise<void>;
  onNavigate: (view: ViewKey) => void;
}

const HIGHLIGHT_MS = 1800;

// Below this many pixels of the panels in view, choosing a row scrolls the page to them.
const PANELS_IN_VIEW = 200;

/**
 * After the user chose a row: when the product's panels lie (nearly) below the window, the page
 * scrolls so the list's box starts at the top, which leaves the chosen row (in the middle of the
 * box) and the start of its panels in view together.
 */
function revealPanels(list: HTMLElement | null, panels: HTMLElement | null): void {
  requestAnimationFrame(() => {
    if (!list || !panels) return;
    if (panels.getBoundingClientRect().top <= window.innerHeight - PANELS_IN_VIEW) return;
    list.scrollIntoView({ behavior: "smooth", block: "start" });
  });
}

/** The selected product's row is brought to the middle of the list and pulses for a moment. */
function useRowHighlight(selectedId: number | null, products: ProductListItemDto[]) {
  const rows = useRef(new Map<number, HTMLElement>());
  const [highlightedId, setHighlightedId] = useState<number | null>(null);
  useEffect(() => {
    const row = selectedId === null ? undefined : rows.current.get(selectedId);
    if (!row) return undefined;
    setHighlightedId(selectedId);
    const scroll = requestAnimationFrame(() => centerRow(row));
    const timer = setTimeout(() => setHighlightedId(null), HIGHLIGHT_MS);
    return () => {
      cancelAnimationFrame(scroll);
      clearTimeout(timer);
      setHighlightedId(null);
    };
  }, [selectedId, products]);
  return { rows, highlightedId };
}

export function ProductPoolScreen(props: ProductPoolScreenProps) {
  const { products, isLoadingProducts, isCatalogReadOnly: readOnly } = props;
  // A new store per visit: selection, confirmations and dialogs do not outlive the screen.
  const [store] = useState(createPoolStore);
  const pool = useStoreState(store);
  // Actions read the frame's values when they need them, which may be after several replies.
  const latest = useRef(props);
  useLayoutEffect(() => {
    latest.current = props;
  });
  const [frame] = useState<PoolFrame>(() => ({
    products: () => latest.current.products,
    isCatalogReadOnly: () => latest.current.isCatalogReadOnly,
    refreshProducts: () => latest.current.refreshProducts(),
    refreshJobs: () => latest.current.refreshJobs(),
    selectProduct: (productId) => latest.current.handleSelectProduct(productId),
    selectedProductId: () => latest.current.selectedProductId,
  }));
  const { rows, highlightedId } = useRowHighlight(props.selectedProductId, products);
  const listBox = useRef<HTMLDivElement>(null);
  const panels = useRef<HTMLDivElement>(null);

  useEffect(() => keepListedTicks(store, products), [store, products]);

  const { editRequest, clearEditRequest } = props;
  useEffect(() => {
    const requested = products.find((product) => product.id === editRequest);
    if (!requested) return;
    clearEditRequest();
    void openProductEdit(store, frame, requested);
  }, [store, frame, editRequest, products, clearEditRequest]);

  const selectedProduct =
    products.find((product) => product.id === props.selectedProductId) ?? null;
  const ticked = pool.selection.length;
  const deleteLabel = ticked === 0 ? "Seçileni Sil" : `${ticked} Ürünü Sil`;

  return (
    <section className="product-pool">
      <header className="topbar">
        <div>
          <h1>Ürün Havuzu</h1>
          <p>
            {poolTotalsLine(products)}
          </p>
        </div>
        <div className="topbar-actions">
          {!readOnly && (
            <button
              type="button"
              className="primary-action"
              onClick={() => props.onNavigate("manual-product")}
            >
              <Plus size={18} aria-hidden="true" />
              Ürün Ekle
            </button>
          )}
          <button
            type="button"
            className="primary-action secondary"
            disabled={!canQueueDifferences(products, pool.selection, pool.isBulkQueueing)}
            onClick={() => void queueTickedDifferences(store, frame)}
          >
            <RefreshCw
              size={18}
              aria-hidden="true"
              className={pool.isBulkQueueing ? "spin" : undefined}
            />
            {pool.isBulkQueueing ? "Kuyruğa alınıyor" : "Farkları Güncelle"}
          </button>
          <button
            type="button"
            className="ghost-action tall"
            disabled={isLoadingProducts}
            onClick={() => void props.refreshProducts()}
          >
            <RefreshCw size={16} aria-hidden="true" />
            Yenile
          </button>
          {!readOnly && (
            <button
              type="button"
              className="primary-action danger"
              disabled={ticked === 0 || pool.isDeleting}
              onClick={() => requestDelete(store, frame, pool.selection)}
            >
              <Trash2 size={18} aria-hidden="true" />
              {deleteLabel}
            </button>
          )}
        </div>
      </header>

      {readOnly && <div className="product-notice">{READ_ONLY_NOTICE}</div>}
      {props.dashboardFocus?.target === "products" && (
        <div className="product-focus-band">
          <strong>Ürün havuzu kontrolü</strong>
          <span>
            Dashboard bu ekranı ürün, stok ve pazaryeri hazırlığını kontrol etmek için açtı.
          </span>
        </div>
      )}

      <ProductFilterBar
        filters={props.filters}
        isLoading={isLoadingProducts}
        onFiltersChange={props.onFiltersChange}
        onApply={() => void props.refreshProducts()}
      />

      <MessageLine notice={pool.message} />
      <MessageLine notice={pool.bulkMessage} />

      <ProductTable
        store={store}
        frame={frame}
        pool={pool}
        products={products}
        isLoading={isLoadingProducts}
        loadError={props.productsLoadError}
        isNarrowed={isListNarrowed(props.filters)}
        isCatalogReadOnly={readOnly}
        selectedProductId={props.selectedProductId}
        highlightedId={highlightedId}
        rows={rows}
        listRef={listBox}
        onActivate={(productId) => {
          void props.handleSelectProduct(productId);
          revealPanels(listBox.current, panels.current);
        }}
      />

      <div ref={panels} className="product-panels">
        <ProductPublicationsPanel
          store={store}
          frame={frame}
          product={selectedProduct}
          records={props.publicationRecords}
          isLoading={props.isLoadingPublicationRecords}
          loadMessage={props.publicationRecordsMessage}
          actionMessage={pool.publicationMessage}
          busyRecordId={pool.publicationBusyId}
        />
        <ProductOperationsPanel
          store={store}
          product={selectedProduct}
          jobs={props.jobs}
          filter={pool.operationsFilter}
        />
      </div>

      {pool.deleteCandidates && (
        <DeleteProductsDialog
          count={pool.deleteCandidates.length}
          isDeleting={pool.isDeleting}
          message={pool.message}
          onConfirm={() => void confirmDelete(store, frame)}
          onCancel={() => closeDeleteDialog(store)}
        />
      )}
      {pool.productEdit.product && <ProductEditPanel store={store} frame={frame} />}
      {pool.variantList.product && (
        <VariantListPanel store={store} frame={frame} isCatalogReadOnly={readOnly} />
      )}
      {pool.variantEdit.product && <VariantEditPanel store={store} frame={frame} />}
    </section>
  );
}
