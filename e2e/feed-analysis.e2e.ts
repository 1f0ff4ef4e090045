// The feed analysis and template preview in browser mode, on feeds served from this machine.
import { existsSync, readdirSync, readFileSync } from "node:fs";
import { createServer, type Server } from "node:http";
import type { AddressInfo } from "node:net";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { afterAll, beforeAll, expect, test } from "vitest";
import { startApp, type RunningApp } from "./support/app";

const here = path.dirname(fileURLToPath(import.meta.url));
const fixtures = path.resolve(here, "../tests/fixtures/feeds");

let app: RunningApp;
let feeds: Server;
let feedBase: string;

beforeAll(async () => {
  feeds = createServer((request, response) => {
    const name = path.basename(new URL(request.url ?? "/", "http://127.0.0.1").pathname);
    const file = path.join(fixtures, name);
    if (!existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "Content-Type": "application/xml" }).end(readFileSync(file));
  });
  await new Promise<void>((resolve) => feeds.listen(0, "127.0.0.1", resolve));
  feedBase = `http://127.0.0.1:${(feeds.address() as AddressInfo).port}`;
  app = await startApp();
});

afterAll(async () => {
  await app?.stop();
  await new Promise((resolve) => feeds?.close(resolve));
});

const mappings = [
  { source_field_path: "/Urunler/Urun/UrunAdi", target_field: "name", is_required: true },
  { source_field_path: "/Urunler/Urun/Ad", target_field: "name", is_required: false },
  { source_field_path: "/Urunler/Urun/Resim", target_field: "image_url", is_required: false },
  {
    source_field_path: "/Urunler/Urun/Varyantlar/Varyant/Barkod",
    target_field: "barcode",
    is_required: false,
  },
];

interface Simulation {
  product_node_path: string;
  variant_node_path: string | null;
  products: { name: string | null; variants: { barcode: string | null }[]; warnings: string[] }[];
  warnings: string[];
}

test("analyze_xml_url suggests the product and variant elements of a feed", async () => {
  const analysis = await app.invoke<Record<string, unknown>>("analyze_xml_url", {
    request: { source_url: ` ${feedBase}/nested_variants.xml ` },
  });
  expect(analysis.suggested_product_node_path).toBe("/Urunler/Urun");
  expect(analysis.suggested_variant_mode).toBe("nested");
  expect(analysis.suggested_variant_node_path).toBe("/Urunler/Urun/Varyantlar/Varyant");
});

test("simulate_xml_template previews products with variants and warnings", async () => {
  const nested = await app.invoke<Simulation>("simulate_xml_template", {
    request: {
      source_url: `${feedBase}/nested_variants.xml`,
      product_node_path: "/Urunler/Urun",
      mappings,
    },
  });
  expect(nested.variant_node_path).toBe("/Urunler/Urun/Varyantlar/Varyant");
  expect(nested.products.map((product) => product.name)).toEqual(["Basic Tişört", "Kapüşonlu Sweat"]);
  expect(nested.products[0].variants.map((variant) => variant.barcode)).toEqual([
    "8691111111111",
    "8691111111128",
  ]);
  expect(nested.products[0].warnings).toEqual(["Bazı varyantlarda satış fiyatı boş veya sıfır."]);

  const truncated = await app.invoke<Simulation>("simulate_xml_template", {
    request: {
      source_url: `${feedBase}/truncated.xml`,
      product_node_path: "/Urunler/Urun",
      mappings,
      limit: 10,
    },
  });
  expect(truncated.products).toHaveLength(2);
  expect(truncated.warnings).toEqual(["XML 6. satırda okunamadı: 'Ad' öğesi kapanmadan belge bitti"]);
});

test("a hostile feed answers its error and no feed file stays behind", async () => {
  await expect(
    app.invoke("analyze_xml_url", { request: { source_url: `${feedBase}/entity_bomb.xml` } }),
  ).rejects.toThrow("XML 4. satırda okunamadı: güvenli olmayan ENTITY tanımı");
  const hostile = await app.invoke<Simulation>("simulate_xml_template", {
    request: {
      source_url: `${feedBase}/entity_bomb.xml`,
      product_node_path: "/Urunler/Urun",
      mappings,
    },
  });
  expect(hostile.products).toEqual([]);
  expect(hostile.warnings).toContain("XML 4. satırda okunamadı: güvenli olmayan ENTITY tanımı");

  const cache = process.env.XDG_CACHE_HOME ?? path.join(process.env.HOME ?? "", ".cache");
  const folder = path.join(cache, "com.kalvento.desktop", "feeds");
  expect(existsSync(folder) ? readdirSync(folder) : []).toEqual([]);
});
