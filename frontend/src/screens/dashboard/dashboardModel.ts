// The dashboard's blocks as data: the verdict, the signals, the next action, the operation cards
// and the checklist rows, each with its tone and the focus target its button opens.
import { formatCappedCount, formatCount as n } from "../../lib/numberFormat";
import { PRODUCT_LIST_CAP } from "../../lib/records/products";
import type { DashboardCounters } from "./dashboardCounters";

export type Tone = "ready" | "warning" | "danger";

export interface Verdict {
  tone: Tone;
  label: string;
  title: string;
  text: string;
}

export interface Signal {
  label: string;
  value: number;
  note: string;
  tone: Tone;
}

export interface NextAction {
  title: string;
  text: string;
  button: string;
  target: string;
}

export type CardIcon = "products" | "stock" | "sources" | "marketplaces" | "jobs";

export interface OperationCard {
  label: string;
  /** The count as the card writes it. */
  value: string;
  note: string;
  status: string;
  tone: Tone;
  icon: CardIcon;
  target: string;
}

export interface ChecklistRow {
  title: string;
  text: string;
  status: string;
  area: string;
  button: string;
  tone: Tone;
  icon: CardIcon;
  target: string;
}

const listedCount = (c: DashboardCounters) => formatCappedCount(c.products, PRODUCT_LIST_CAP);

/**
 * The product figure of the pool's card: the catalog's size as the overview counted it, unless a
 * filter narrows the list, which then counts its own rows. Without the overview's count a full
 * list reads "200+", never as the catalog's size.
 */
function productCount(c: DashboardCounters): string {
  return c.catalogProducts !== null && !c.productsNarrowed ? n(c.catalogProducts) : listedCount(c);
}

/** The profile's products whatever the pool lists; without the overview's count, the list's. */
export function profileProductCount(c: DashboardCounters): string {
  if (c.catalogProducts !== null) return n(c.catalogProducts);
  return c.productsNarrowed ? `${listedCount(c)} listelenen` : listedCount(c);
}

function productChecklistText(c: DashboardCounters): string {
  if (c.catalogEmpty) return "Manuel ürün ekleyin veya XML import akışını başlatın.";
  if (c.productsNarrowed) return `Ürün havuzunda filtreyle ${listedCount(c)} ürün listeleniyor.`;
  if (c.catalogProducts !== null) return `${n(c.catalogProducts)} ürün bu profilde yönetiliyor.`;
  if (c.products < PRODUCT_LIST_CAP) return `${n(c.products)} ürün bu profilde yönetiliyor.`;
  return `Ürün havuzunda en yeni ${n(PRODUCT_LIST_CAP)} ürün listeleniyor.`;
}

export function verdictFor(c: DashboardCounters): Verdict {
  if (c.critical > 0) {
    return {
      tone: "danger",
      label: "Müdahale gerekiyor",
      title: `${n(c.critical)} kritik kayıt kontrol bekliyor`,
      text: "Hatalı işler veya XML katalog sorunları operasyonu etkileyebilir.",
    };
  }
  if (c.waiting > 0) {
    return {
      tone: "warning",
      label: "İşlem bekliyor",
      title: `${n(c.waiting)} bekleyen işlem var`,
      text: "Kuyruk ve fiyat/stok değişimleri takip edilmeli.",
    };
  }
  return {
    tone: "ready",
    label: "Operasyon sağlıklı",
    title: "Bugün için kritik bekleyen işlem görünmüyor",
    text: "Ürün, XML ve pazaryeri akışları normal durumda.",
  };
}

function criticalNote(c: DashboardCounters): string {
  if (c.failedJobs > 0) return "Hatalı iş var";
  if (c.catalogPendingSources > 0) return "Katalog bekliyor";
  // Critical only because of failing price and stock changes.
  if (c.critical > 0) return "Fiyat/stok hatası var";
  return "Temiz";
}

export function signalsFor(c: DashboardCounters): Signal[] {
  return [
    {
      label: "Kritik",
      value: c.critical,
      note: criticalNote(c),
      tone: c.critical > 0 ? "danger" : "ready",
    },
    {
      label: "Bekleyen",
      value: c.waiting,
      note:
        c.openPriceStockChanges > 0
          ? "Fiyat/stok değişimi var"
          : c.waitingJobs > 0
            ? "Kuyrukta işlem var"
            : "Bekleyen yok",
      tone: c.waiting > 0 ? "warning" : "ready",
    },
    {
      label: "Aktif işlem",
      value: c.activeWork,
      note: c.activeWork > 0 ? "İşlem sürüyor" : "Çalışan işlem yok",
      tone: c.activeWork > 0 ? "warning" : "ready",
    },
  ];
}

export function nextActionFor(c: DashboardCounters): NextAction {
  if (c.failedJobs > 0) {
    return {
      title: "Hatalı işleri kontrol et",
      text: `${n(c.failedJobs)} arka plan işi hata aldı. Önce bunları inceleyin.`,
      button: "İşlem Durumuna Git",
      target: "jobs",
    };
  }
  if (c.failingPriceStockSources > 0) {
    return {
      title: "Hatalı fiyat/stok kayıtlarını incele",
      text: `${n(c.failingPriceStockSources)} XML kaynağında başarısız fiyat/stok kaydı var.`,
      button: "Fiyat/Stok Raporu",
      target: "price_stock_failed",
    };
  }
  if (c.catalogPendingSources > 0) {
    return {
      title: "XML katalog eşleşmelerini tamamla",
      text: `${n(c.catalogPendingSources)} XML kaynağında kategori, marka veya seçenek hazırlığı bekliyor.`,
      button: "XML Kaynaklarına Git",
      target: "xml_catalog_pending",
    };
  }
  if (c.importingSources > 0 || c.runningJobs > 0) {
    return {
      title: "Aktif işlemi takip et",
      text: `${n(c.importingSources + c.runningJobs)} işlem şu anda çalışıyor veya izlenmeli.`,
      button: "İşlem Durumuna Git",
      target: "jobs",
    };
  }
  if (c.openPriceStockChanges > 0) {
    return {
      title: "Fiyat/stok değişimlerini kontrol et",
      text: `${n(c.openPriceStockChanges)} XML fiyat/stok değişimi işlem bekliyor.`,
      button: "Fiyat/Stok Raporu",
      target: "price_stock_pending",
    };
  }
  if (c.connectedMarketplaces === 0 && !c.catalogEmpty) {
    return {
      title: "Trendyol bağlantısını tamamla",
      text: "API bilgilerini doğrulayıp varsayılan gönderim ayarlarını tamamlayın.",
      button: "Pazaryerlerine Git",
      target: "marketplaces",
    };
  }
  if (c.importReadySources > 0) {
    return {
      title: "Hazır XML ürünlerini içe aktar",
      text: `${n(c.importReadySources)} XML kaynağı ürün aktarımı için hazır.`,
      button: "XML Kaynaklarına Git",
      target: "xml_ready_import",
    };
  }
  if (c.activeSources === 0) {
    return {
      title: "İlk XML kaynağını ekle",
      text: "Tedarikçi XML bağlantısını tarayıp ürün şablonunu oluşturun.",
      button: "XML Kaynaklarına Git",
      target: "xml_sources",
    };
  }
  if (c.catalogEmpty) {
    return {
      title: "Ürün havuzunu başlat",
      text: "Manuel ürün ekleyin veya XML aktarımını başlatın.",
      button: "Ürün Havuzuna Git",
      target: "products",
    };
  }
  return {
    title: "Operasyon akışını izle",
    text: "Ürün havuzu, XML kaynakları ve pazaryeri bağlantısı çalışmaya hazır.",
    button: "Ürün Havuzuna Git",
    target: "products",
  };
}

export function operationCardsFor(c: DashboardCounters): OperationCard[] {
  const noSources = c.activeSources === 0;
  const openChanges = c.openPriceStockChanges > 0;
  const connected = c.connectedMarketplaces > 0;
  return [
    {
      label: "Ürün Havuzu",
      value: productCount(c),
      note: c.productsListedOnly
        ? `Listelenen ürünlerde ${n(c.activeProducts)} aktif · ${n(c.variants)} varyant`
        : `${n(c.activeProducts)} aktif ürün · ${n(c.variants)} varyant`,
      status: c.catalogEmpty ? "Başlat" : "Hazır",
      tone: c.catalogEmpty ? "warning" : "ready",
      icon: "products",
      target: "products",
    },
    {
      label: "Stok",
      value: n(c.totalStock),
      note: c.productsListedOnly
        ? "Listelenen ürünlerin toplam stoğu"
        : "Aktif profil ürün havuzundaki toplam stok",
      status: c.totalStock === 0 ? "Kontrol" : "Hazır",
      tone: c.totalStock === 0 ? "warning" : "ready",
      icon: "stock",
      target: "products",
    },
    {
      label: "XML Kaynakları",
      value: n(c.activeSources),
      note: `${n(c.feedProducts)} XML ürünü · ${n(c.openPriceStockChanges)} fiyat/stok değişimi`,
      status: noSources ? "Ekle" : openChanges ? "Bekliyor" : "Hazır",
      tone: noSources || openChanges ? "warning" : "ready",
      icon: "sources",
      target: noSources ? "xml_sources" : openChanges ? "price_stock_pending" : "xml_sources",
    },
    {
      label: "Pazaryeri",
      value: n(c.connectedMarketplaces),
      note: connected
        ? `${n(c.trendyolConnections)} Trendyol bağlantısı bu profilde aktif`
        : "Bu profilde doğrulanmış pazaryeri bağlantısı yok",
      status: connected ? "Aktif" : "Bağlan",
      tone: connected ? "ready" : "warning",
      icon: "marketplaces",
      target: "marketplaces",
    },
  ];
}

export function checklistFor(c: DashboardCounters): ChecklistRow[] {
  const noProducts = c.catalogEmpty;
  const noSources = c.activeSources === 0;
  const connected = c.connectedMarketplaces > 0;
  const failed = c.failedJobs > 0;
  const waiting = c.waitingJobs > 0;
  return [
    {
      title: noProducts ? "Ürün havuzu boş" : "Ürün havuzu hazır",
      text: productChecklistText(c),
      status: noProducts ? "Dikkat" : "Hazır",
      area: "Ürün Havuzu",
      button: noProducts ? "Başlat" : "Aç",
      tone: noProducts ? "warning" : "ready",
      icon: "products",
      target: "products",
    },
    {
      title: noSources ? "XML kaynağı yok" : "XML kaynakları takipte",
      text: noSources
        ? "Tedarikçi XML linkini ekleyip simülasyon ve eşleştirme adımlarını tamamlayın."
        : `${n(c.activeSources)} aktif XML kaynağı var.`,
      status: noSources ? "Başlat" : "Hazır",
      area: "XML Kaynakları",
      button: noSources ? "Kaynak ekle" : "Kontrol et",
      tone: noSources ? "warning" : "ready",
      icon: "sources",
      target: noSources ? "xml_sources" : "xml_catalog_pending",
    },
    {
      title: connected ? "Pazaryeri bağlantısı var" : "Pazaryeri bağlantısı bekliyor",
      text: connected
        ? `${n(c.connectedMarketplaces)} aktif pazaryeri hesabı var.`
        : "Trendyol API bilgilerini doğruladıktan sonra varsayılanları tamamlayın.",
      status: connected ? "Bağlı" : "Eksik",
      area: "Pazaryerleri",
      button: connected ? "Yönet" : "Bağlan",
      tone: connected ? "ready" : "warning",
      icon: "marketplaces",
      target: "marketplaces",
    },
    {
      title: failed
        ? "Hatalı job var"
        : waiting
          ? "Job kuyruğu çalışmayı bekliyor"
          : "Job kuyruğu sakin",
      text: failed
        ? `${n(c.failedJobs)} job hata aldı; kontrol edilmeli.`
        : waiting
          ? `${n(c.waitingJobs)} job sırada veya çalışıyor.`
          : "Bekleyen arka plan işi yok.",
      status: failed ? "Kontrol" : waiting ? "İşlemde" : "Temiz",
      area: "Job Kuyruğu",
      button: failed ? "Hataları aç" : waiting ? "Kuyruğu aç" : "Görüntüle",
      tone: failed ? "danger" : waiting ? "warning" : "ready",
      icon: "jobs",
      target: "jobs",
    },
  ];
}
