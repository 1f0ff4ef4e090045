import { ArrowLeft } from "lucide-react";
import type { ImportProgress } from "../../lib/records/marketplaces";
import type { ProductListItemDto } from "../../lib/records/products";
import { returnToOverview, setActiveTab } from "./channelActions";
import { ConnectionForm } from "./ConnectionForm";
import { DefaultsForm } from "./DefaultsForm";
import type { MarketplaceOverview } from "./marketplaceOverview";
import type { ManagementTab, MarketplacesState } from "./marketplacesState";
import { MessageLine } from "../../components/MessageLine";
import { PublishedImportTab } from "./PublishedImportTab";
import { PublishLogTab } from "./PublishLogTab";
import { PublishReadinessTab } from "./PublishReadinessTab";
import { VariantLinksTab } from "./VariantLinksTab";

const TABS: ReadonlyArray<[ManagementTab, string]> = [
  ["connection", "Bağlantı Bilgileri"],
  ["defaults", "Varsayılanlar"],
  ["publish-readiness", "Gönderim Hazırlığı"],
  ["published-import", "Yayındaki Ürünleri İçeri Al"],
  ["mappings", "Eşleştirmeler"],
  ["logs", "Loglar"],
];

interface ManagementProps {
  state: MarketplacesState;
  overview: MarketplaceOverview;
  progress: ImportProgress | null;
  products: ProductListItemDto[];
  profileName: string;
}

/** The Trendyol management: its context, the connection form and the six tabs. */
export function TrendyolManagement({ state, overview, progress, products, profileName }: ManagementProps) {
  const tab = state.activeTab;
  return (
    <section className="marketplaces-screen">
      <header className="topbar">
        <div>
          <h1>Trendyol Yönetimi</h1>
          <p>
            Trendyol API bağlantısını doğrulayın, varsayılanları tamamlayın ve yönetim adımlarına
            geçin.
          </p>
        </div>
        <div className="topbar-actions">
          <button type="button" className="primary-action secondary" onClick={returnToOverview}>
            <ArrowLeft size={18} aria-hidden="true" />
            Pazaryerlerine Dön
          </button>
        </div>
      </header>

      <MessageLine notice={state.accountForm.accountMessage} />

      <div className="marketplace-context" role="region" aria-label="Yönetim bağlamı">
        <div className="panel">
          <span className="section-kicker">Yönetilen profil</span>
          <strong>{profileName}</strong>
          <p>Bu Trendyol hesabı yalnızca bu profilin ürün havuzu ve XML kaynaklarıyla çalışır.</p>
        </div>
        <div className="panel">
          <span className="section-kicker">Hesap durumu</span>
          <strong className={overview.verified ? "tone-text-ready" : "tone-text-warning"}>
            {overview.verified ? "API doğrulandı" : "API doğrulaması bekliyor"}
          </strong>
          <p>Doğrulama tamamlanmadan diğer yönetim sekmeleri kilitli kalır.</p>
        </div>
      </div>

      {tab === "connection" && <ConnectionForm state={state} overview={overview} />}

      <nav className="tab-bar marketplace-tabs" aria-label="Trendyol yönetim sekmeleri">
        {TABS.map(([key, label], index) => (
          <button
            key={key}
            type="button"
            className={key === tab ? "tab-button active" : "tab-button"}
            aria-current={key === tab ? "page" : undefined}
            disabled={index > 0 && !overview.verified}
            onClick={() => setActiveTab(key)}
          >
            {label}
          </button>
        ))}
      </nav>

      {tab === "defaults" && <DefaultsForm state={state} />}
      {tab === "publish-readiness" && <PublishReadinessTab />}
      {tab === "published-import" && (
        <PublishedImportTab state={state} progress={progress} products={products} />
      )}
      {tab === "mappings" && <VariantLinksTab state={state} />}
      {tab === "logs" && <PublishLogTab accountMessage={state.accountForm.accountMessage} />}
    </section>
  );
}
