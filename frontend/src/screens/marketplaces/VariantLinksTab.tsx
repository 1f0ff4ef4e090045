import { RefreshCw, Unlink } from "lucide-react";
import { useEffect } from "react";
import { CappedListHint } from "../../components/CappedListHint";
import { EmptyState } from "../../components/EmptyState";
import { formatDateTime } from "../../lib/dateFormat";
import { formatCount } from "../../lib/numberFormat";
import type { MarketplaceVariantLink } from "../../lib/records/marketplaces";
import type { MarketplacesState } from "./marketplacesState";
import { MessageLine } from "../../components/MessageLine";
import { handleDeleteVariantLink, loadVariantLinks } from "./variantLinkActions";

/** The most links the list command answers. */
const LINKS_CAP = 500;

/** The links made by hand between Trendyol listings and local products, each removable. */
export function VariantLinksTab({ state }: { state: MarketplacesState }) {
  useEffect(() => {
    void loadVariantLinks();
  }, []);
  const { links, isLinksBusy } = state;
  const figures: ReadonlyArray<[string, number]> = [
    ["Toplam bağlantı", links.length],
    ["Manuel bağ", links.filter((link) => link.match_source === "manual").length],
    ["Aktif", links.filter((link) => link.status === "active").length],
  ];
  return (
    <section className="panel variant-links">
      <div className="panel-header">
        <div>
          <h2>Pazaryeri Eşleştirmeleri</h2>
          <p>
            Trendyol ilanları ile Kalvento ürün/varyant kayıtları arasındaki kalıcı bağlantıları
            yönetin.
          </p>
        </div>
        <button
          type="button"
          className="small-action neutral"
          disabled={isLinksBusy}
          onClick={() => void loadVariantLinks()}
        >
          <RefreshCw size={15} className={isLinksBusy ? "spin" : undefined} aria-hidden="true" />
          Yenile
        </button>
      </div>
      <div className="link-figures">
        {figures.map(([label, value]) => (
          <div key={label} className="count-tile">
            <span>{label}</span>
            <strong>{formatCount(value)}</strong>
          </div>
        ))}
      </div>
      <MessageLine notice={state.linksMessage} />
      {links.length === 0 ? (
        <EmptyState
          title="Henüz kalıcı pazaryeri bağlantısı yok."
          text="Yayındaki ürünleri içeri alma ekranında otomatik eşleşmeyen Trendyol ürünlerini local ürün/varyant ile bağladığınızda burada listelenecek."
        />
      ) : (
        <>
          <ul className="link-list">
            {links.map((link) => (
              <LinkRow key={link.id} link={link} busy={isLinksBusy} />
            ))}
          </ul>
          <CappedListHint shown={links.length} cap={LINKS_CAP} noun="bağlantı" />
        </>
      )}
    </section>
  );
}

function LinkRow({ link, busy }: { link: MarketplaceVariantLink; busy: boolean }) {
  const variantCode =
    link.local_variant_barcode ??
    link.local_variant_sku ??
    link.local_variant_code ??
    "varyant kodu yok";
  const variant = link.variant_id !== null ? ` · Varyant #${link.variant_id}` : "";
  return (
    <li className="link-row">
      <div>
        <span className="section-kicker">Trendyol ilanı</span>
        <strong>{link.marketplace_product_name ?? link.external_product_id}</strong>
        <span>
          Barkod: {link.barcode ?? "-"} · SKU: {link.sku ?? "-"}
        </span>
      </div>
      <div>
        <span className="section-kicker">Kalvento bağlantısı</span>
        <strong>{link.local_product_name}</strong>
        <span>
          Ürün #{link.product_id}
          {variant} · {variantCode}
        </span>
      </div>
      <div className="link-source">
        <strong>{link.match_source === "manual" ? "Manuel" : "Otomatik"}</strong>
        <span>{formatDateTime(link.updated_at)}</span>
      </div>
      <button
        type="button"
        className="small-action danger"
        disabled={busy}
        onClick={() => void handleDeleteVariantLink(link.id)}
      >
        <Unlink size={15} aria-hidden="true" />
        Bağı Sil
      </button>
    </li>
  );
}
