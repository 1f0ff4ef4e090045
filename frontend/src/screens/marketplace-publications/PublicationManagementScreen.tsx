import { ArrowRight, LoaderCircle, RefreshCw } from "lucide-react";
import { useEffect, useState } from "react";
import { setActiveView } from "../../lib/frame/frameState";
import { formatCount } from "../../lib/numberFormat";
import { readinessRefusal } from "../../lib/readinessRefusal";
import { PUBLICATION_MATRIX_PRODUCT_CAP } from "../../lib/records/publishing";
import { useStoreState } from "../../lib/store";
import { CappedListHint, RECENTLY_UPDATED_REACH } from "../../components/CappedListHint";
import { EmptyState } from "../../components/EmptyState";
import { MessageLine } from "../../components/MessageLine";
import { openGapFix, RefusalReasons } from "../marketplaces";
import { BulkConfirmDialog } from "./BulkConfirmDialog";
import { cellOfColumn, matrixCounts, matrixTiles, shownRows } from "./matrixModel";
import { MatrixTable } from "./MatrixTable";
import { MatrixToolbar } from "./MatrixToolbar";
import { loadPublicationMatrix, runBulkAction } from "./publicationActions";
import { PublicationDetailDialog } from "./PublicationDetailDialog";
import { createVisitStore, isBusy, publicationsStore } from "./publicationsState";
import { RemovalDialog } from "./RemovalDialog";
import { pruneSelection } from "./visitActions";
import "./publication-management.css";

/**
 * The products against the profile's verified marketplace accounts: the state of each
 * publication, its differences from the pool, and the actions on one cell or on a column.
 */
export function PublicationManagementScreen() {
  const state = useStoreState(publicationsStore);
  // A new store per visit: selection, filters and dialogs do not outlive the screen.
  const [visit] = useState(createVisitStore);
  const local = useStoreState(visit);
  const { matrix, isLoading, singleActionKey } = state;
  const busy = isBusy(state);
  const counts = matrixCounts(matrix);
  const columns = matrix?.columns ?? [];
  const shown = shownRows(matrix, local.marketplaceFilter, local.statusFilter);
  // A refused send lists its gaps, each leading to its fix for the product it was about.
  const refusal = state.message?.tone === "danger" ? readinessRefusal(state.message.text) : null;
  const refusedProduct = matrix?.products.find((row) => row.product_id === state.messageProductId);

  // Runs after every render: it changes the selection only when a selected row is no longer shown.
  useEffect(() => pruneSelection(visit, shown), [visit, shown]);

  let body;
  if (isLoading) {
    body = (
      <div className="publication-loading">
        <LoaderCircle size={20} aria-hidden="true" className="spin" />
        <EmptyState
          title="Yayın durumları okunuyor."
          text="Ürün havuzu ve aktif pazaryeri bağlantıları hazırlanıyor."
        />
      </div>
    );
  } else if (columns.length === 0) {
    body = (
      <div className="publication-no-accounts">
        <EmptyState
          title="Aktif pazaryeri hesabı yok."
          text="Önce Pazaryerleri ekranından API bilgilerini doğrulayın; doğrulanan hesap burada kolon olarak görünür."
        />
        <button type="button" className="primary-action" onClick={() => setActiveView("marketplaces")}>
          Pazaryerlerine Git
          <ArrowRight size={18} aria-hidden="true" />
        </button>
      </div>
    );
  } else if (counts.products === 0) {
    body = (
      <EmptyState
        title="Ürün havuzunda ürün yok."
        text="XML veya manuel ürün ekledikten sonra yayın yönetimi satırları burada oluşur."
      />
    );
  } else {
    body = (
      <>
        <MatrixToolbar
          visit={visit}
          state={local}
          columns={columns}
          counts={counts}
          shown={shown}
          isBusy={busy}
        />
        <CappedListHint
          shown={counts.products}
          cap={PUBLICATION_MATRIX_PRODUCT_CAP}
          noun="ürün"
          keeps="newest"
          reach={RECENTLY_UPDATED_REACH}
        />
        <MatrixTable
          visit={visit}
          columns={columns}
          rows={shown}
          selection={local.selection}
          singleKey={singleActionKey}
          isBusy={busy}
        />
        {shown.length === 0 && (
          <EmptyState
            title="Bu filtrede ürün yok."
            text="Başka bir pazaryeri veya yayın durumu filtresi seçerek devam edin."
          />
        )}
      </>
    );
  }

  const removalCell = local.removal
    ? cellOfColumn(local.removal.product, local.removal.marketplaceId)
    : undefined;
  return (
    <section className="publication-management">
      <header className="topbar">
        <div>
          <h1>Yayın Yönetimi</h1>
          <p>
            Ürün havuzundaki ürünlerin aktif pazaryerlerinde hangi durumda olduğunu tek ekrandan
            yönetin.
          </p>
        </div>
        <div className="topbar-actions">
          <button
            type="button"
            className="primary-action secondary"
            disabled={isLoading}
            onClick={() => void loadPublicationMatrix()}
          >
            <RefreshCw size={18} aria-hidden="true" className={isLoading ? "spin" : undefined} />
            Yenile
          </button>
        </div>
      </header>

      {refusal ? (
        <div className="inline-message danger" role="alert">
          <RefusalReasons
            refusal={refusal}
            onFix={
              refusedProduct
                ? (reason) => openGapFix(reason, refusedProduct, state.messageMarketplaceId)
                : undefined
            }
          />
        </div>
      ) : (
        <MessageLine notice={state.message} />
      )}

      <div className="publication-tiles" role="region" aria-label="Yayın özeti">
        {matrixTiles(counts).map(([label, value, caption]) => (
          <div key={label} className="metric-card">
            <span>{label}</span>
            <strong>{formatCount(value)}</strong>
            <small>{caption}</small>
          </div>
        ))}
      </div>

      <section className="panel publication-matrix-panel" aria-label="Ürün - Pazaryeri Matrisi">
        <div className="panel-header">
          <div>
            <h2>Ürün - Pazaryeri Matrisi</h2>
            <p>Kolonlar sadece bu profilde aktif ve doğrulanmış pazaryeri hesaplarından oluşur.</p>
          </div>
        </div>
        {body}
      </section>

      {local.detail && (
        <PublicationDetailDialog
          product={local.detail}
          columns={columns}
          singleKey={singleActionKey}
          onRemove={(marketplaceId) =>
            visit.update(({ detail }) => ({
              detail: null,
              removal: detail ? { product: detail, marketplaceId } : null,
            }))
          }
          onClose={() => visit.update({ detail: null })}
        />
      )}
      {local.removal && removalCell && (
        <RemovalDialog
          product={local.removal.product}
          cell={removalCell}
          isBusy={busy}
          onClose={() => visit.update({ removal: null })}
        />
      )}
      {local.confirmation && (
        <BulkConfirmDialog
          request={local.confirmation}
          isBusy={busy}
          onConfirm={() => {
            const request = local.confirmation!;
            visit.update({ confirmation: null });
            void runBulkAction(request);
          }}
          onClose={() => visit.update({ confirmation: null })}
        />
      )}
    </section>
  );
}
