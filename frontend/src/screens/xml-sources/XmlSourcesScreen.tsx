import { useEffect, useRef } from "react";
import { feedSourceStore } from "../../lib/state/feedSourceState";
import { useStoreState } from "../../lib/store";
import { MessageLine } from "../../components/MessageLine";
import { JobQueuePanel, jobPanelStore } from "../jobs";
import { openPriceStockReportForSource } from "../xml-price-stock";
import { closeXmlSourceHealth, openXmlSourceHealth, runHealthAction } from "./healthActions";
import { HealthPanel } from "./HealthPanel";
import { healthStore } from "./healthState";
import { ImportDialog } from "./ImportDialog";
import { closeImportModal, importStore } from "./importState";
import { LastImportPanel } from "./LastImportPanel";
import { PolicyDialog } from "./PolicyDialog";
import {
  handleSubmitSetupForm,
  openXmlSourceProducts,
  toggleExpandedSource,
} from "./sourceActions";
import { runRecommendedAction } from "./sourceActionRunner";
import { SourceCard, type SourceCardHandlers } from "./SourceCard";
import type { ScreenBusy } from "./sourceCardFlags";
import {
  focusedSourceId,
  listedSources,
  matchesFocus,
  SOURCE_LIST_TARGETS,
  sourceMetrics,
} from "./sourceCardModel";
import {
  cancelDeleteXmlSource,
  cancelDeleteXmlSourceProducts,
  cancelEditXmlMissingPolicy,
  confirmDeleteXmlSource,
  confirmDeleteXmlSourceProducts,
  handleSaveXmlMissingPolicy,
  requestDeleteXmlSource,
  requestDeleteXmlSourceProducts,
  requestEditXmlMissingPolicy,
} from "./sourceDialogActions";
import { setDeleteXmlSourceProducts, sourceDialogStore, updatePolicyDraft } from "./sourceDialogState";
import { DeleteSourceDialog, DeleteSourceProductsDialog } from "./SourceDeleteDialogs";
import { SourceSetupArea } from "./SourceSetupArea";
import { handleAnalyzeXmlSource, handleReviewXmlCatalog } from "./template/templateEntry";
import { XmlTemplateDialog } from "./template/XmlTemplateDialog";
import { revealSource, xmlSourcesStore } from "./xmlSourcesState";
import "./xml-sources.css";

const HANDLERS: SourceCardHandlers = {
  runAction: (action, source) => runRecommendedAction(action.action, source),
  toggleDetail: (source) => toggleExpandedSource(source.id),
  analyze: (source) => void handleAnalyzeXmlSource(source),
  reviewCatalog: (source) => void handleReviewXmlCatalog(source),
  openHealth: (source) => void openXmlSourceHealth(source),
  openProducts: openXmlSourceProducts,
  viewPriceStock: (source) => openPriceStockReportForSource(source.id),
  editPolicy: requestEditXmlMissingPolicy,
  deleteProducts: requestDeleteXmlSourceProducts,
  deleteSource: requestDeleteXmlSource,
};

// A focus request from the dashboard and a source asked to be revealed wait this long before
// scrolling, so the card they scroll to is laid out first.
const FOCUS_SCROLL_DELAY_MS = 80;

/** "XML Kaynakları": the profile's feed sources, the set-up of a new one and every action on them. */
export function XmlSourcesScreen() {
  const feeds = useStoreState(feedSourceStore);
  const view = useStoreState(xmlSourcesStore);
  const importing = useStoreState(importStore);
  const health = useStoreState(healthStore);
  const dialogs = useStoreState(sourceDialogStore);
  const jobPanel = useStoreState(jobPanelStore);
  const listRef = useRef<HTMLElement>(null);
  const listed = listedSources(feeds.xmlSources);
  const metrics = sourceMetrics(listed);

  const focus = view.xmlSourcesFocus;
  const listFocus = focus !== null && SOURCE_LIST_TARGETS.has(focus.target) ? focus : null;
  // Each new request (a new token) opens its card and, once it is laid out, scrolls the list to
  // its top; a request already applied is not applied again when the screen is shown again.
  const focusToken = listFocus?.token;
  useEffect(() => {
    const { xmlSourcesFocus: request, appliedFocusToken } = xmlSourcesStore.get();
    if (focusToken === undefined || !request || request.token === appliedFocusToken) return;
    const sources = listedSources(feedSourceStore.get().xmlSources);
    xmlSourcesStore.update({
      expandedSourceId: focusedSourceId(request.target, sources),
      appliedFocusToken: request.token,
    });
    const timer = setTimeout(
      () => listRef.current?.scrollIntoView({ behavior: "smooth", block: "start" }),
      FOCUS_SCROLL_DELAY_MS,
    );
    return () => clearTimeout(timer);
  }, [focusToken]);

  // A source asked to be revealed is scrolled to once its card is listed and laid out.
  const revealed = view.revealedSourceId;
  const revealedListed = listed.some((source) => source.id === revealed);
  useEffect(() => {
    if (revealed === null || !revealedListed) return;
    const timer = setTimeout(() => {
      listRef.current
        ?.querySelector(`[data-source-id="${revealed}"]`)
        ?.scrollIntoView({ behavior: "smooth", block: "center" });
      revealSource(null);
    }, FOCUS_SCROLL_DELAY_MS);
    return () => clearTimeout(timer);
  }, [revealed, revealedListed]);

  const busy: ScreenBusy = {
    isAnalyzing: feeds.isAnalyzing,
    isImportingSourceId: importing.isImportingSourceId,
    isEnqueueingXmlCheckSourceId: view.isEnqueueingXmlCheckSourceId,
    isLoadingXmlSourceHealth: health.isLoadingXmlSourceHealth,
    isSavingMissingPolicy: dialogs.isSavingMissingPolicy,
    isDeleting: dialogs.isDeletingXmlSource || dialogs.isDeletingXmlSourceProducts,
    isAutoJobWorkerEnabled: jobPanel.isAutoJobWorkerEnabled,
  };
  const metricCards: ReadonlyArray<[string, number, string]> = [
    ["XML tedarikçisi", metrics.suppliers, "En az bir XML kaynağı bağlı tedarikçi"],
    ["Aktif XML kaynak", metrics.active, "Fiyat/stok ve import için kullanılabilir kaynak"],
    ["Toplam XML kaynak", metrics.total, "Bu profilde kayıtlı URL tabanlı XML"],
  ];

  return (
    <section className="feed-sources-screen">
      <header className="topbar">
        <div>
          <h1>XML Kaynakları</h1>
          <p>
            Yeni bir tedarikçi XML'ini tarayın, şablonu onaylayın ve ürünleri kontrollü şekilde içe aktarın.
          </p>
        </div>
      </header>

      <div className="metrics-grid three-metrics">
        {metricCards.map(([label, value, note]) => (
          <div key={label} className="metric-card">
            <span>{label}</span>
            <strong>{value}</strong>
            <small>{note}</small>
          </div>
        ))}
      </div>

      <MessageLine notice={feeds.formMessage} />

      {feeds.isAnalyzing && (
        <div className="feed-analyzing" role="status">
          <strong>XML taranıyor</strong>
          <span>Ürün yapısı, alan adayları, görseller ve varyant bağlamı analiz ediliyor.</span>
          <div className="progress-track" aria-hidden="true">
            <span />
          </div>
        </div>
      )}

      <SourceSetupArea onSubmit={() => void handleSubmitSetupForm()} />

      <section
        ref={listRef}
        className={listFocus ? "panel feed-source-list feed-focus-highlight" : "panel feed-source-list"}
        aria-labelledby="feed-source-list-title"
      >
        <div className="panel-header">
          <div>
            <h2 id="feed-source-list-title">Kayıtlı XML Kaynakları</h2>
            <p className="feed-panel-lead">
              Eklenmiş tedarikçi XML'lerini, ürün sayılarını ve operasyonlarını buradan yönetin.
            </p>
          </div>
        </div>
        {listed.length === 0 ? (
          <div className="empty-row">Henüz XML kaynağı yok.</div>
        ) : (
          <div className="feed-source-cards">
            {listed.map((source) => (
              <SourceCard
                key={source.id}
                source={source}
                expanded={view.expandedSourceId === source.id}
                highlighted={listFocus !== null && matchesFocus(listFocus.target, source)}
                busy={busy}
                handlers={HANDLERS}
              />
            ))}
          </div>
        )}
      </section>

      {health.healthXmlSource && (
        <HealthPanel state={health} onClose={closeXmlSourceHealth} onAction={runHealthAction} />
      )}
      {dialogs.pendingDeleteXmlSource && (
        <DeleteSourceDialog
          source={dialogs.pendingDeleteXmlSource}
          withProducts={dialogs.deleteXmlSourceProducts}
          isDeleting={dialogs.isDeletingXmlSource}
          message={feeds.formMessage}
          onChoose={setDeleteXmlSourceProducts}
          onConfirm={() => void confirmDeleteXmlSource()}
          onCancel={cancelDeleteXmlSource}
        />
      )}
      {dialogs.pendingDeleteXmlSourceProducts && (
        <DeleteSourceProductsDialog
          source={dialogs.pendingDeleteXmlSourceProducts}
          isDeleting={dialogs.isDeletingXmlSourceProducts}
          message={feeds.formMessage}
          onConfirm={() => void confirmDeleteXmlSourceProducts()}
          onCancel={cancelDeleteXmlSourceProducts}
        />
      )}
      {dialogs.policyXmlSource && (
        <PolicyDialog
          source={dialogs.policyXmlSource}
          draft={dialogs.missingPolicyDraft}
          isSaving={dialogs.isSavingMissingPolicy}
          message={feeds.formMessage}
          onChange={updatePolicyDraft}
          onSave={() => void handleSaveXmlMissingPolicy()}
          onCancel={cancelEditXmlMissingPolicy}
        />
      )}
      <XmlTemplateDialog />
      {importing.isImportModalOpen && (
        <ImportDialog state={importing} message={feeds.formMessage} onClose={closeImportModal} />
      )}
      {importing.importResult && <LastImportPanel result={importing.importResult} />}
      <JobQueuePanel focus={focus} />
    </section>
  );
}
