import { renderToStaticMarkup } from "react-dom/server";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { fakeBackEnd } from "../../../test/fakeBackEnd";
import { matrixProduct } from "../../../test/publicationFixtures";
import type { MarketplacePublicationMatrixDto } from "../../lib/records/publishing";
import { queueCellAction } from "./publicationActions";
import { PublicationManagementScreen } from "./PublicationManagementScreen";
import { publicationsStore, resetPublications } from "./publicationsState";

vi.mock("../../lib/ipc");

const MATRIX: MarketplacePublicationMatrixDto = {
  columns: [{ marketplace_id: 7, marketplace_code: "trendyol", marketplace_name: "Trendyol", account_id: 3, account_name: "Mağaza" }],
  products: [
    matrixProduct(5, [], { product_name: "Keten Elbise", brand: "Nike", category_path: "Giyim > Elbise" }),
  ],
};

beforeEach(() => {
  resetPublications();
});

describe("a refused send", () => {
  it("lists the product's gaps, each with how it is closed and the way to its fix", async () => {
    const backEnd = fakeBackEnd();
    backEnd.answer("check_product_readiness", { status: "blocked" });
    backEnd.fail(
      "enqueue_publish_product",
      'Ürün gönderime hazır değil: ["Zorunlu attribute eşleşmesi eksik: Beden.","Ürün görseli eksik."]',
    );
    publicationsStore.update({ matrix: MATRIX });
    await queueCellAction("publish", 5, 7);

    const html = renderToStaticMarkup(<PublicationManagementScreen />);
    expect(html).toContain('<div class="inline-message danger" role="alert">');
    expect(html).toContain("<strong>Ürün gönderime hazır değil:</strong>");
    expect(html).not.toContain("[&quot;Zorunlu");
    const items = [...html.matchAll(/<li><span>([^<]*)<\/span><small>([^<]*)<\/small><button[^>]*>([^<]*)<\/button><\/li>/g)];
    expect(items.map((match) => match.slice(1))).toEqual([
      [
        "Zorunlu attribute eşleşmesi eksik: Beden.",
        "Kategoriye bağlı zorunlu özellik ve değer eşleştirmesini tamamlayın.",
        "Katalog Eşleştirme’ye Git",
      ],
      [
        "Ürün görseli eksik.",
        "Ürün düzenleme ekranında erişilebilir en az bir görsel URL ekleyin.",
        "Ürün Havuzunda Aç",
      ],
    ]);
  });
});
