// Supplier feeds in the shapes Turkish suppliers commonly send. The main one: <Urunler><Urun> with a
// product code, a name and description in CDATA, brand, category path, VAT, currency, images and
// nested <Varyantlar><Varyant> rows with colour, size, barcode, stock code, a comma-decimal price
// and stock. Beside it the same products with their variants under option elements (with and
// without a variation id), as one row per variant (by group code, or by the row's own product code
// and its group code), as an RSS shopping feed, as a web shop's export with variations, with
// children's sizes as name and value pairs, and as a dealer's feed with and without VAT.

export interface FeedVariant {
  color: string;
  size: string;
  price: number;
  stock: number;
}

export interface FeedProduct {
  code: string;
  name: string;
  brand: string;
  category: string;
  images: number;
  variants: FeedVariant[];
}

const BRANDS = ["Marka Işık", "Marka Çağ", "Marka Güneş", "Marka Deniz", "Marka Yıldız"];
const CATEGORIES = ["Giyim > Kadın > Tişört", "Giyim > Erkek > Gömlek", "Ayakkabı > Kadın > Bot", "Ev & Yaşam > Mutfak"];
const COLORS = ["Kırmızı", "Mavi", "Siyah", "Beyaz"];
const SIZES = ["S", "M", "L", "XL"];

/** `count` products of `variants` variants each, the same every time. */
export function sampleProducts(count: number, variants: number): FeedProduct[] {
  return Array.from({ length: count }, (_, index) => {
    const i = index + 1;
    return {
      code: `TD-${String(i).padStart(5, "0")}`,
      name: `${BRANDS[i % BRANDS.length]} Ürün ${i} Şık & Rahat`,
      brand: BRANDS[i % BRANDS.length],
      category: CATEGORIES[i % CATEGORIES.length],
      images: 1 + (i % 3),
      variants: Array.from({ length: variants }, (_, j) => ({
        color: COLORS[(i + j) % COLORS.length],
        size: SIZES[j % SIZES.length],
        price: 100 + i * 10 + j * 5 + 0.9,
        stock: (i * 7 + j * 3) % 50,
      })),
    };
  });
}

/** Where supplierFeed writes each product. */
export const SUPPLIER_FEED_PRODUCT = "/Urunler/Urun";
const SUPPLIER_FEED_VARIANT = `${SUPPLIER_FEED_PRODUCT}/Varyantlar/Varyant`;

/** The paths of supplierFeed's main fields with the product fields they fill. */
export const SUPPLIER_FEED_MAPPINGS: ReadonlyArray<readonly [string, string]> = [
  [`${SUPPLIER_FEED_PRODUCT}/UrunAdi`, "name"],
  [`${SUPPLIER_FEED_PRODUCT}/UrunKodu`, "external_product_code"],
  [`${SUPPLIER_FEED_PRODUCT}/Marka`, "brand"],
  [`${SUPPLIER_FEED_PRODUCT}/Kategori`, "category_path"],
  [`${SUPPLIER_FEED_PRODUCT}/Resimler/Resim`, "image_url"],
  [`${SUPPLIER_FEED_VARIANT}/Fiyat`, "sale_price"],
  [`${SUPPLIER_FEED_VARIANT}/Stok`, "stock_quantity"],
  [`${SUPPLIER_FEED_VARIANT}/StokKodu`, "sku"],
  [`${SUPPLIER_FEED_VARIANT}/Barkod`, "barcode"],
  [`${SUPPLIER_FEED_VARIANT}/Renk`, "option_1_value"],
  [`${SUPPLIER_FEED_VARIANT}/Beden`, "option_2_value"],
];

/** "1.249,90": the grouping dot and decimal comma of Turkish feeds. */
function feedPrice(value: number): string {
  const [whole, cents] = value.toFixed(2).split(".");
  return `${whole.replace(/\B(?=(\d{3})+$)/g, ".")},${cents}`;
}

/** The product's pictures, served by the feed server at `imageOrigin`. */
function pictures(product: FeedProduct, imageOrigin: string): string {
  const images = Array.from(
    { length: product.images },
    (_, k) => `<Resim>${imageOrigin}/img/${product.code}-${k}.jpg</Resim>`,
  );
  return `<Resimler>${images.join("")}</Resimler>`;
}

/** The product's code and its name, in CDATA. */
function identity(product: FeedProduct): string {
  return `<UrunKodu>${product.code}</UrunKodu><UrunAdi><![CDATA[${product.name}]]></UrunAdi>`;
}

function urunler(items: readonly string[]): string {
  return `<?xml version="1.0" encoding="utf-8"?>\n<Urunler>\n${items.join("\n")}\n</Urunler>\n`;
}

export function supplierFeed(products: readonly FeedProduct[], imageOrigin: string): string {
  const items = products.map((product) => {
    const variants = product.variants
      .map(
        (variant, j) =>
          `<Varyant><StokKodu>${product.code}-${j}</StokKodu><Barkod>869${product.code.slice(3)}${j}</Barkod>` +
          `<Renk>${variant.color}</Renk><Beden>${variant.size}</Beden>` +
          `<Fiyat>${feedPrice(variant.price)}</Fiyat><Stok>${variant.stock}</Stok></Varyant>`,
      )
      .join("");
    return (
      `<Urun>${identity(product)}` +
      `<Aciklama><![CDATA[<p>${product.name}: %100 pamuk.</p>]]></Aciklama>` +
      `<Marka>${product.brand}</Marka><Kategori><![CDATA[${product.category}]]></Kategori>` +
      `<KDV>20</KDV><ParaBirimi>TRY</ParaBirimi>${pictures(product, imageOrigin)}` +
      `<Varyantlar>${variants}</Varyantlar></Urun>`
    );
  });
  return urunler(items);
}

/**
 * The same products with their variants under <UrunSecenek><Secenek>, each variant carrying its
 * stock code, barcode, stock, sale price, colour and size, as many Turkish shop exports write them.
 */
export function optionElementFeed(products: readonly FeedProduct[], imageOrigin: string): string {
  return urunler(
    products.map((product) =>
      optionListProduct(product, imageOrigin, product.category, "UrunSecenek", (variant, j) =>
        `<Secenek><StokKodu>${product.code}-${j}</StokKodu><Barkod>868${product.code.slice(3)}${j}</Barkod>` +
        `<StokAdedi>${variant.stock}</StokAdedi><SatisFiyati>${feedPrice(variant.price)}</SatisFiyati>` +
        `<Renk>${variant.color}</Renk><Beden>${variant.size}</Beden></Secenek>`,
      ),
    ),
  );
}

/** A product element with its code, name, brand, category and pictures, its variants in the list. */
function optionListProduct(
  product: FeedProduct,
  imageOrigin: string,
  category: string,
  list: string,
  option: (variant: FeedVariant, index: number) => string,
): string {
  return (
    `<Urun>${identity(product)}` +
    `<Marka>${product.brand}</Marka><Kategori><![CDATA[${category}]]></Kategori>` +
    `${pictures(product, imageOrigin)}<${list}>${product.variants.map(option).join("")}</${list}></Urun>`
  );
}

/**
 * The same products as one row per variant: each row repeats its product's group code, name,
 * brand and category beside its own SKU, barcode, price, stock, colour and size.
 */
export function variantRowFeed(products: readonly FeedProduct[], imageOrigin: string): string {
  const rows = products.flatMap((product) =>
    product.variants.map(
      (variant, j) =>
        `<product><group_code>${product.code}</group_code><sku>${product.code}-${j}</sku>` +
        `<barcode>867${product.code.slice(3)}${j}</barcode><name><![CDATA[${product.name}]]></name>` +
        `<brand>${product.brand}</brand><category><![CDATA[${product.category}]]></category>` +
        `<price>${variant.price.toFixed(2)}</price><stock>${variant.stock}</stock>` +
        `<color>${variant.color}</color><size>${variant.size}</size>` +
        `<image>${imageOrigin}/img/${product.code}-0.jpg</image></product>`,
    ),
  );
  return `<?xml version="1.0" encoding="utf-8"?>\n<products>\n${rows.join("\n")}\n</products>\n`;
}

/**
 * The same products with an option list whose elements each carry the variant's variation id (a
 * number from 500100 on), stock code, barcode, stock, sale price, VAT, currency, colour and size;
 * the category levels are joined by "/".
 */
export function variationOptionFeed(products: readonly FeedProduct[], imageOrigin: string): string {
  let variationId = 500100;
  return urunler(
    products.map((product) =>
      optionListProduct(product, imageOrigin, product.category.split(" > ").join("/"), "Secenekler", (variant, j) =>
        `<Secenek><VaryasyonID>${variationId++}</VaryasyonID><StokKodu>${product.code}-${j}</StokKodu>` +
        `<Barkod>866${product.code.slice(3)}${j}</Barkod><StokAdedi>${variant.stock}</StokAdedi>` +
        `<SatisFiyati>${feedPrice(variant.price)}</SatisFiyati><KdvOrani>20</KdvOrani>` +
        `<ParaBirimi>TRY</ParaBirimi><Renk>${variant.color}</Renk><Beden>${variant.size}</Beden></Secenek>`,
      ),
    ),
  );
}

/**
 * The same products as an RSS shopping feed, one item per variant: g:id is the variant's stock code,
 * g:item_group_id its product's code, g:gtin its barcode and g:product_type the category path,
 * beside the title, link, image, brand, a price with its currency ("130.90 TRY"), colour, size
 * and a stock element.
 */
export function shoppingRssFeed(products: readonly FeedProduct[], imageOrigin: string): string {
  const items = products.flatMap((product) =>
    product.variants.map(
      (variant, j) =>
        `<item><g:id>${product.code}-${j}</g:id><g:item_group_id>${product.code}</g:item_group_id>` +
        `<g:title><![CDATA[${product.name}]]></g:title><g:link>${imageOrigin}/urun/${product.code}</g:link>` +
        `<g:image_link>${imageOrigin}/img/${product.code}-0.jpg</g:image_link><g:brand>${product.brand}</g:brand>` +
        `<g:price>${variant.price.toFixed(2)} TRY</g:price><g:gtin>865${product.code.slice(3)}${j}</g:gtin>` +
        `<g:color>${variant.color}</g:color><g:size>${variant.size}</g:size>` +
        `<g:product_type><![CDATA[${product.category}]]></g:product_type><stock>${variant.stock}</stock></item>`,
    ),
  );
  return (
    `<?xml version="1.0" encoding="utf-8"?>\n<rss version="2.0" xmlns:g="http://base.google.com/ns/1.0">` +
    `<channel><title>Mağaza</title>\n${items.join("\n")}\n</channel></rss>\n`
  );
}

/**
 * The same products as a web shop exports them: each <product> with its id, SKU, name, price,
 * category, images (each an <id> and its address in <src>), the colours and sizes it comes in as an
 * attribute list ("Kırmızı|Mavi"), and its <variations>, each with its own id, SKU, barcode in
 * <gtin>, price, stock and the colour and size it is, as <attribute><name>/<option> pairs.
 */
export function webShopFeed(products: readonly FeedProduct[], imageOrigin: string): string {
  const items = products.map((product, i) => {
    const images = Array.from(
      { length: product.images },
      (_, k) => `<image><id>${(i + 1) * 10 + k}</id><src>${imageOrigin}/img/${product.code}-${k}.jpg</src></image>`,
    );
    const offered = (values: string[]) => [...new Set(values)].join("|");
    const attribute = (name: string, option: string) =>
      `<attribute><name>${name}</name><option>${option}</option></attribute>`;
    const variations = product.variants.map(
      (variant, j) =>
        `<variation><id>${(i + 1) * 100 + j}</id><sku>${product.code}-${j}</sku>` +
        `<gtin>864${product.code.slice(3)}${j}</gtin><price>${variant.price.toFixed(2)}</price>` +
        `<stock_quantity>${variant.stock}</stock_quantity><attributes>` +
        `${attribute("Renk", variant.color)}${attribute("Beden", variant.size)}</attributes></variation>`,
    );
    return (
      `<product><id>${i + 1}</id><sku>${product.code}</sku><name><![CDATA[${product.name}]]></name>` +
      `<price>${product.variants[0].price.toFixed(2)}</price>` +
      `<categories><category><![CDATA[${product.category}]]></category></categories>` +
      `<images>${images.join("")}</images><attributes>` +
      `<attribute><name>Renk</name><options>${offered(product.variants.map((v) => v.color))}</options></attribute>` +
      `<attribute><name>Beden</name><options>${offered(product.variants.map((v) => v.size))}</options></attribute>` +
      `</attributes><variations>${variations.join("")}</variations></product>`
    );
  });
  return `<?xml version="1.0" encoding="utf-8"?>\n<products>\n${items.join("\n")}\n</products>\n`;
}

/** Children's sizes, one for each variant position. */
export const CHILD_SIZES = ["128-134", "140-146", "152-158", "164-170"];

/**
 * The same products with children's sizes: each <Varyant> carries its stock code, barcode, stock
 * and price, and its size as an <Ozellik> pair of <Ad>Beden</Ad> and <Deger>128-134</Deger>.
 */
export function sizePairFeed(products: readonly FeedProduct[], imageOrigin: string): string {
  return urunler(
    products.map((product) => {
      const variants = product.variants.map(
        (variant, j) =>
          `<Varyant><StokKodu>${product.code}-${j}</StokKodu><Barkod>863${product.code.slice(3)}${j}</Barkod>` +
          `<Stok>${variant.stock}</Stok><Fiyat>${feedPrice(variant.price)}</Fiyat>` +
          `<Ozellik><Ad>Beden</Ad><Deger>${CHILD_SIZES[j % CHILD_SIZES.length]}</Deger></Ozellik></Varyant>`,
      );
      return (
        `<Urun>${identity(product)}<Marka>${product.brand}</Marka>` +
        `<Kategori><![CDATA[${product.category}]]></Kategori>${pictures(product, imageOrigin)}` +
        `<Varyantlar>${variants.join("")}</Varyantlar></Urun>`
      );
    }),
  );
}

/** Whether the product is a pair of shoes, sized by Numara rather than Beden. */
export function isShoe(product: FeedProduct): boolean {
  return product.category.startsWith("Ayakkabı");
}

/** The shoe size of a variant position. */
export function shoeSize(index: number): string {
  return String(37 + index);
}

/**
 * The same products as one <Urun> row per variant: UrunKodu is the row's own stock code, GrupKodu
 * its product's code, beside the barcode, name, brand, category, colour, the size as Beden (or as
 * Numara for shoes), price, stock and picture.
 */
export function variantCodeRowFeed(products: readonly FeedProduct[], imageOrigin: string): string {
  return urunler(
    products.flatMap((product) =>
      product.variants.map(
        (variant, j) =>
          `<Urun><UrunKodu>${product.code}-${j}</UrunKodu><GrupKodu>${product.code}</GrupKodu>` +
          `<Barkod>862${product.code.slice(3)}${j}</Barkod><UrunAdi><![CDATA[${product.name}]]></UrunAdi>` +
          `<Marka>${product.brand}</Marka><Kategori><![CDATA[${product.category}]]></Kategori>` +
          `<Renk>${variant.color}</Renk>` +
          (isShoe(product) ? `<Numara>${shoeSize(j)}</Numara>` : `<Beden>${variant.size}</Beden>`) +
          `<Fiyat>${feedPrice(variant.price)}</Fiyat><Stok>${variant.stock}</Stok>` +
          `<Resim>${imageOrigin}/img/${product.code}-0.jpg</Resim></Urun>`,
      ),
    ),
  );
}

/** A price without 20 % VAT, rounded to kuruş as dealer feeds write it. */
export function priceWithoutVat(price: number): number {
  return Math.round((price / 1.2) * 100) / 100;
}

/**
 * The same products as a dealer's feed, one variant each: <Fiyat> is the price without VAT and
 * <KdvDahilFiyat> the price with it, beside the stock code, barcode, VAT rate and stock.
 */
export function dealerFeed(products: readonly FeedProduct[], imageOrigin: string): string {
  return urunler(
    products.map((product) => {
      const variant = product.variants[0];
      return (
        `<Urun>${identity(product)}<StokKodu>${product.code}-0</StokKodu>` +
        `<Barkod>861${product.code.slice(3)}0</Barkod><Marka>${product.brand}</Marka>` +
        `<Kategori><![CDATA[${product.category}]]></Kategori>` +
        `<Fiyat>${feedPrice(priceWithoutVat(variant.price))}</Fiyat>` +
        `<KdvDahilFiyat>${feedPrice(variant.price)}</KdvDahilFiyat><KdvOrani>20</KdvOrani>` +
        `<Stok>${variant.stock}</Stok>${pictures(product, imageOrigin)}</Urun>`
      );
    }),
  );
}
