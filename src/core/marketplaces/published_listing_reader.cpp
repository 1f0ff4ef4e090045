/*
 * Reads one page of a product answer into flat listings. read_published_product_page takes the
 * total and the next token, finds the product array and has it flattened, so that each variant
 * becomes a listing of its own. parse_published_product then fills a listing from the variant,
 * from the product, or from the first of them that has the value. Images and options are gathered
 * through push_unique_url and push_unique_option, which trim, filter and drop repeats while
 * keeping the order of arrival. Absent fields stay empty or take a default.
 */
#include "core/marketplaces/published_listing_reader.h"

#include <algorithm>

#include "core/marketplaces/order_reader.h"
#include "core/marketplaces/response_fields.h"
#include "core/marketplaces/trendyol_endpoints.h"
#include "core/shared/currency_code.h"
#include "core/shared/trim.h"

namespace kalvento::core::marketplaces {
namespace {

constexpr std::size_t kMaxOptions = 3;
// The order matters: a sale price is preferred, and a list or market price is used only when no
// earlier key can be read.
const KeyList kPriceKeys = {"salePrice", "sale_price", "price",
                            "listPrice", "list_price", "marketPrice"};

// The pointer refers into the object and is valid only as long as that lives. A member holding
// JSON null is still found; nullptr means that there is no such member or no object at all.
const nlohmann::json* member(const nlohmann::json& object, std::string_view name) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(name);
  return it == object.end() ? nullptr : &*it;
}

// The keys on the variant (or the product without one), then on the product.
std::optional<std::string> text_then_product(const nlohmann::json& own,
                                             const nlohmann::json& product, KeyList keys) {
  if (auto text = optional_string_field(own, keys)) return text;
  return optional_string_field(product, keys);
}

// The keys on the object; else, when the object has the member `nested` (a "brand" or a
// "category" object), the nested keys there.
std::optional<std::string> text_or_nested(const nlohmann::json& object, KeyList keys,
                                          std::string_view nested, KeyList nested_keys) {
  // A direct text wins: with both "categoryName" and a "category" object present, the name inside
  // the object is not read.
  if (auto text = optional_string_field(object, keys)) return text;
  if (const nlohmann::json* inner = member(object, nested)) {
    return optional_string_field(*inner, nested_keys);
  }
  return std::nullopt;
}

std::int64_t stock_quantity(const nlohmann::json& own, const nlohmann::json& product) {
  std::optional<std::int64_t> quantity;
  if (const nlohmann::json* stock = member(own, "stock")) {
    quantity = optional_i64_field(*stock, {"quantity"});
  }
  // "stock" is listed here too, for answers that give it as a plain number and not as an object
  // with a quantity.
  const KeyList kQuantityKeys = {"quantity", "stockQuantity", "stock_quantity", "stock",
                                 "availableQuantity"};
  // Each step tests whether a quantity was found, not whether it is above 0. A variant with 0
  // pieces therefore stays at 0 and does not take over the product's stock.
  if (!quantity) quantity = optional_i64_field(own, kQuantityKeys);
  if (!quantity) quantity = optional_i64_field(product, kQuantityKeys);
  // Negative and unknown quantities both end as 0.
  return quantity && *quantity > 0 ? *quantity : 0;
}

std::optional<double> sale_price(const nlohmann::json& own, const nlohmann::json& product) {
  // "price" may be an object or a plain amount. An object without a readable "salePrice" is passed
  // over by the lookups below, which accept only numbers and texts, and the search goes on to the
  // other keys.
  if (const nlohmann::json* price = member(own, "price"); price != nullptr && price->is_object()) {
    if (auto sale = read_number_field(*price, {"salePrice"})) return sale;
  }
  if (auto price = read_number_field(own, kPriceKeys)) return price;
  return read_number_field(product, kPriceKeys);
}

std::optional<std::string> listing_status(const nlohmann::json& own,
                                          const nlohmann::json& product) {
  // The order sets which flag is reported: a listing both archived and locked is "archived". Only
  // the JSON value true counts, not 1 or "true", and a raised flag hides the onSale state.
  for (const char* flag : {"archived", "blacklisted", "locked"}) {
    if (const nlohmann::json* value = member(own, flag); value != nullptr && *value == true) {
      return flag;
    }
  }
  // Any value but a JSON boolean is ignored, and the product's status text decides.
  if (const nlohmann::json* on_sale = member(own, "onSale");
      on_sale != nullptr && on_sale->is_boolean()) {
    return on_sale->get<bool>() ? "onSale" : "notOnSale";
  }
  return optional_string_field(product, {"status", "saleStatus", "productStatus"});
}

std::vector<std::string> images(const nlohmann::json& product) {
  std::vector<std::string> urls;
  // Single images are read before the lists, so a main image keeps the first place even when a
  // list repeats it further down.
  for (const std::string_view key :
       {"image", "imageUrl", "image_url", "mainImage", "main_image", "image1", "image2", "image3",
        "image4", "image5", "image6", "image7", "image8"}) {
    if (auto url = optional_string_field(product, {key})) push_unique_url(urls, *url);
  }
  // Every one of these lists is read, not just the first one found, and an element may be a bare
  // text or an object holding the address.
  for (const std::string_view key : {"images", "imageUrls", "image_urls", "pictures", "photos"}) {
    const nlohmann::json* list = member(product, key);
    if (list == nullptr || !list->is_array()) continue;
    for (const auto& element : *list) {
      if (element.is_string()) {
        push_unique_url(urls, element.get_ref<const std::string&>());
      } else if (auto url =
                     optional_string_field(element, {"url", "imageUrl", "image_url", "link"})) {
        push_unique_url(urls, *url);
      }
    }
  }
  return urls;
}

std::vector<std::pair<std::string, std::string>> options(const nlohmann::json& product,
                                                         const nlohmann::json* variant) {
  std::vector<std::pair<std::string, std::string>> pairs;
  // The order decides which options survive the cut at the end: attributes of the product, then of
  // the variant, then color, size and the numbered pairs.
  collect_attribute_options(product, pairs);
  if (variant != nullptr) collect_attribute_options(*variant, pairs);
  if (auto color = optional_string_field(product, {"color"})) {
    push_unique_option(pairs, "Renk", *color);
  }
  if (auto size = optional_string_field(product, {"size"}))
    push_unique_option(pairs, "Beden", *size);
  for (const auto& [name_key, value_key] :
       {std::pair{"option1Name", "option1Value"}, std::pair{"option2Name", "option2Value"},
        std::pair{"option3Name", "option3Value"}}) {
    const auto name = optional_string_field(product, {name_key});
    const auto value = optional_string_field(product, {value_key});
    if (name && value) push_unique_option(pairs, *name, *value);
  }
  // With two product attributes, one variant attribute and a color, all different, the color is
  // dropped.
  if (pairs.size() > kMaxOptions) pairs.resize(kMaxOptions);
  return pairs;
}

const nlohmann::json& listing_array(const nlohmann::json& answer) {
  return array_at_any_path(answer, {"content", "products", "items", "data.content", "data.products",
                                    "result.content", "result.products"});
}

// One listing per product, or per variant of a product with variants.
std::vector<PublishedMarketplaceProduct> flatten_listings(const nlohmann::json& list) {
  std::vector<PublishedMarketplaceProduct> listings;
  for (const auto& product : list) {
    const nlohmann::json* variants = member(product, "variants");
    // An empty array counts as no variants; otherwise such a product would give no listing at all.
    if (variants != nullptr && variants->is_array() && !variants->empty()) {
      for (const auto& variant : *variants) {
        listings.push_back(parse_published_product(product, &variant));
      }
    } else {
      listings.push_back(parse_published_product(product, nullptr));
    }
  }
  return listings;
}

}  // namespace

// Found by the JSON library through its name and argument types. The ordered type keeps the keys
// in the order written here.
void to_json(nlohmann::ordered_json& out, const PublishedProductCounts& counts) {
  out = nlohmann::ordered_json{
      {"total", counts.total}, {"on_sale", counts.on_sale}, {"not_on_sale", counts.not_on_sale}};
}

PublishedMarketplaceProduct parse_published_product(const nlohmann::json& product,
                                                    const nlohmann::json* variant) {
  // Without a variant this is the product itself, so the fallbacks from `own` to the product then
  // repeat a lookup with the same outcome.
  const nlohmann::json& own = variant != nullptr ? *variant : product;
  PublishedMarketplaceProduct listing;
  // Read from `own` alone: a variant without an id leaves the field absent and does not borrow the
  // product's.
  listing.marketplace_product_id =
      optional_string_field(own, {"variantId", "variant_id", "id", "productId", "product_id",
                                  "productContentId", "product_content_id"});
  // Taken from the product, so all its variants share the content id and can be grouped by it.
  listing.content_id = optional_string_field(
      product, {"contentId", "content_id", "productContentId", "product_content_id"});
  listing.product_main_id =
      optional_string_field(product, {"productMainId", "product_main_id", "productMainCode",
                                      "product_main_code", "mainProductId"});
  listing.title = optional_string_field(product, {"title", "name", "productName", "product_name",
                                                  "productTitle", "product_title"})
                      .value_or("Yayındaki Trendyol ürünü");
  listing.description = optional_string_field(
      product, {"description", "productDescription", "product_description", "detail"});
  listing.brand =
      text_or_nested(product, {"brand", "brandName", "brand_name"}, "brand", {"name", "brandName"});
  listing.category_name = text_or_nested(product, {"categoryName", "category_name", "category"},
                                         "category", {"name", "categoryName"});
  listing.category_id =
      text_or_nested(product, {"categoryId", "category_id"}, "category", {"id", "categoryId"});
  listing.barcode = text_then_product(own, product, {"barcode", "barCode"});
  listing.stock_code = text_then_product(
      own, product,
      {"stockCode", "stock_code", "sku", "sellerSku", "seller_sku", "productCode", "product_code"});
  listing.stock_quantity = stock_quantity(own, product);
  listing.sale_price = sale_price(own, product);
  listing.currency = shared::currency_code(
      text_then_product(own, product, {"currencyType", "currency_type", "currency", "currencyCode"})
          .value_or("TRY"));
  const KeyList kVatKeys = {"vatRate", "vat_rate", "taxRate", "tax_rate"};
  listing.vat_rate = read_number_field(own, kVatKeys);
  // Tests for absence, so a rate of 0 on the variant is kept and not replaced by the product's.
  if (!listing.vat_rate) listing.vat_rate = read_number_field(product, kVatKeys);
  listing.status = listing_status(own, product);
  // Images come from the product alone, so its variants all get the same list.
  listing.images = images(product);
  listing.options = options(product, variant);
  return listing;
}

PublishedMarketplaceProductPage read_published_product_page(const nlohmann::json& answer) {
  PublishedMarketplaceProductPage page;
  // A missing or negative total leaves page.total at its initial value, and the test keeps the
  // cast to unsigned from turning -1 into a huge number.
  if (const auto total = optional_i64_field(answer, {"totalElements", "total_elements", "total"});
      total && *total >= 0) {
    page.total = static_cast<std::uint64_t>(*total);
  }
  page.next_page_token = optional_string_field(
      answer, {"nextPageToken", "next_page_token", "nextToken", "next_token"});
  const nlohmann::json& list = listing_array(answer);
  // Counts products and not listings: a product with three variants and one without give an item
  // count of 2 but four listings.
  page.item_count = list.size();
  page.products = flatten_listings(list);
  return page;
}

void collect_attribute_options(const nlohmann::json& object,
                               std::vector<std::pair<std::string, std::string>>& options) {
  const nlohmann::json* attributes = member(object, "attributes");
  // The second name is tried only when the first is missing. An "attributes" member that is null
  // or no array ends the function on the next line.
  if (attributes == nullptr) attributes = member(object, "productAttributes");
  if (attributes == nullptr || !attributes->is_array()) return;
  for (const auto& attribute : *attributes) {
    const auto name = optional_string_field(
        attribute, {"attributeName", "attribute_name", "name", "attribute", "key"});
    const auto value =
        optional_string_field(attribute, {"attributeValue", "attribute_value", "value",
                                          "attributeValueName", "attribute_value_name"});
    // An attribute without a name or a value is skipped, and the rest are still read.
    if (name && value) push_unique_option(options, *name, *value);
  }
}

void push_unique_url(std::vector<std::string>& images, std::string_view text) {
  const std::string_view trimmed = shared::trim_whitespace(text);
  std::string candidate;
  if (trimmed.size() >= 4 && trimmed.starts_with("http")) {
    candidate = trimmed;
  } else if (trimmed.starts_with('/')) {
    // A path from the root, as "/a.jpg", is completed with the image host. It is completed before
    // the comparison below, so the same image given once as a path and once in full is kept once.
    candidate = std::string(kTrendyolImageCdnBase) + std::string(trimmed);
  } else {
    // Text of any other form, such as "a.jpg" or an empty one, is dropped without an error.
    return;
  }
  if (std::find(images.begin(), images.end(), candidate) == images.end()) {
    images.push_back(std::move(candidate));
  }
}

void push_unique_option(std::vector<std::pair<std::string, std::string>>& options,
                        std::string_view name, std::string_view value) {
  const std::string_view trimmed_name = shared::trim_whitespace(name);
  const std::string_view trimmed_value = shared::trim_whitespace(value);
  if (trimmed_name.empty() || trimmed_value.empty()) return;
  std::pair<std::string, std::string> option{trimmed_name, trimmed_value};
  // Name and value are compared together and exactly. "Renk" with "Mavi" and "Renk" with "Siyah"
  // are both kept, and so are two spellings that differ only in letter case.
  if (std::find(options.begin(), options.end(), option) == options.end()) {
    options.push_back(std::move(option));
  }
}

}  // namespace kalvento::core::marketplaces
