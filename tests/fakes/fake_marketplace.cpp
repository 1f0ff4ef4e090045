/*
 * Fills a loopback HTTP server with fixed and computed marketplace answers. The constructor sets a
 * JSON 404 for unmatched requests, then registers the route groups; catalog, orders and listings
 * are computed from an index, so equal sizes give equal data on each run. Fixed replies are
 * rendered once at registration, while paged ones keep a shared list in their handler and cut a
 * page per request. The control routes live in the same server and change its routes and the
 * listing delay while it runs.
 */
#include "fakes/fake_marketplace.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>

namespace kalvento::testing {
namespace {

using nlohmann::ordered_json;

// Every control path must begin with this, because requests() filters by it; a control route named
// otherwise would show up among the requests a test inspects.
constexpr std::string_view kControlPrefix = "/__fake/";

FakeReply json_reply(const ordered_json& body, int status = 200) {
  return FakeReply{status, body.dump(), {{"Content-Type", "application/json"}}};
}

// A missing parameter, one that does not start with a number and one too large for std::stoul all
// give the fallback: "abc" falls back, while "12abc" reads as 12.
std::size_t number_param(const RecordedRequest& request, const std::string& name,
                         std::size_t fallback) {
  const auto text = request.param(name);
  if (!text) return fallback;
  try {
    return std::stoul(*text);
  } catch (const std::exception&) {
    return fallback;
  }
}

// An offset past the end gives an empty array and a last page comes out short: offset 20 and size
// 10 of 25 entries give entries 20 to 24.
template <typename T>
ordered_json slice(const std::vector<T>& all, std::size_t offset, std::size_t size) {
  ordered_json page = ordered_json::array();
  for (std::size_t i = offset; i < all.size() && i < offset + size; ++i) page.push_back(all[i]);
  return page;
}

// The server copies a route's reply generator for every request; large data rides along shared.
std::shared_ptr<const std::vector<ordered_json>> shared(std::vector<ordered_json> list) {
  return std::make_shared<const std::vector<ordered_json>>(std::move(list));
}

// Rounds up, so a partly filled last page counts: 5 entries by 2 are (5 + 2 - 1) / 2 = 3 pages.
// Size 0 gives 0 instead of a division by zero.
std::size_t page_count(std::size_t total, std::size_t size) {
  return size == 0 ? 0 : (total + size - 1) / size;
}

// Categories as trees: the first few are roots, every later one is a child of an earlier one.
ordered_json category_tree(std::size_t count) {
  const std::size_t roots = std::min<std::size_t>(count, 3);
  std::vector<std::vector<std::size_t>> children(count);
  // Each parent takes four children in index order: with 12 categories, 3 to 6 go under 0, 7 to 10
  // under 1 and 11 under 2. From 15 on the parent is itself a child, which adds a third level. A
  // parent's index is below k, so the recursion in node ends.
  for (std::size_t k = roots; k < count; ++k) children[(k - roots) / 4].push_back(k);
  // Takes itself as `self` because a lambda has no name to call; the recursive call also needs the
  // return type spelled out.
  const auto node = [&](const auto& self, std::size_t k,
                        std::optional<std::size_t> parent) -> ordered_json {
    ordered_json category = {{"id", 1000 + k}, {"name", "Kategori " + std::to_string(k + 1)}};
    if (parent) category["parentId"] = 1000 + *parent;
    category["subCategories"] = ordered_json::array();
    for (const std::size_t child : children[k]) {
      category["subCategories"].push_back(self(self, child, k));
    }
    return category;
  };
  ordered_json tree = ordered_json::array();
  for (std::size_t k = 0; k < roots; ++k) tree.push_back(node(node, k, std::nullopt));
  return tree;
}

std::vector<ordered_json> brands(std::size_t count) {
  std::vector<ordered_json> list;
  for (std::size_t i = 0; i < count; ++i) {
    list.push_back({{"id", 5000 + i}, {"name", "Marka " + std::to_string(i + 1)}});
  }
  return list;
}

ordered_json address(std::string_view city) {
  return {{"fullName", "Ayşe Yılmaz"},
          {"address1", "Atatürk Cad. No: 5"},
          {"district", "Kadıköy"},
          {"city", city}};
}

std::vector<ordered_json> orders(std::size_t count) {
  std::vector<ordered_json> list;
  for (std::size_t i = 0; i < count; ++i) {
    // Halves are exact in binary, so the total below is exactly twice the line price: order 0
    // costs 100.5 a piece and 201 in all.
    const double price = 100.0 + static_cast<double>(i) + 0.5;
    ordered_json line = {{"id", 800000 + i},
                         {"quantity", 2},
                         {"price", price},
                         {"productName", "Ürün " + std::to_string(i + 1)},
                         {"barcode", "86900000" + std::to_string(10000 + i)},
                         {"merchantSku", "SKU-" + std::to_string(i + 1)},
                         {"vatRate", 20}};
    list.push_back({{"id", 900000 + i},
                    {"orderNumber", std::to_string(10000000 + i)},
                    {"status", "Created"},
                    {"customerFirstName", "Ayşe"},
                    {"customerEmail", "ayse@example.com"},
                    {"shipmentAddress", address("İstanbul")},
                    {"invoiceAddress", address("İstanbul")},
                    {"currencyCode", "TRY"},
                    {"totalPrice", 2 * price},
                    {"orderDate", 1767225600000 + static_cast<std::int64_t>(i) * 60000},
                    {"lines", ordered_json::array({line})}});
  }
  return list;
}

// The fields repeat at different periods: k = 3 gives lst-4 of PM-2 with stock 3, off sale, in
// Siyah. Stock is 0 at k = 0 and again at 40.
ordered_json listing(std::size_t k) {
  constexpr std::array<const char*, 3> kColours = {"Siyah", "Beyaz", "Kırmızı"};
  // In images and attributes the outermost braces make an array and the next ones its single
  // object; with one level fewer the value would be a plain object.
  return {{"id", "lst-" + std::to_string(k + 1)},
          {"productMainId", "PM-" + std::to_string(k / 2 + 1)},
          // The two variants of one product share its content id, as on Trendyol.
          {"productContentId", 700000 + k / 2},
          {"title", "Yayındaki ürün " + std::to_string(k + 1)},
          {"description", "Açıklama " + std::to_string(k + 1)},
          {"brand", "Marka " + std::to_string(k % 5 + 1)},
          {"categoryName", "Kategori " + std::to_string(k % 7 + 1)},
          {"barcode", "8691000" + std::to_string(100000 + k)},
          {"stockCode", "STK-" + std::to_string(k + 1)},
          {"quantity", k % 40},
          {"salePrice", 149.9 + static_cast<double>(k)},
          {"listPrice", 199.9 + static_cast<double>(k)},
          {"currencyType", "TRY"},
          {"vatRate", 20},
          {"onSale", k % 4 != 3},
          {"archived", false},
          {"approved", true},
          {"images", {{{"url", "/ty1/product/" + std::to_string(k + 1) + ".jpg"}}}},
          {"attributes", {{{"attributeName", "Renk"}, {"attributeValue", kColours[k % 3]}}}}};
}

// The approved listings with the status asked for, by page number or by the token of the page
// before ("o" and the offset of the page's first listing).
FakeReply approved_listings(const std::vector<ordered_json>& all, const RecordedRequest& request) {
  // Pointers, not copies: a large list is filtered again for every page.
  std::vector<const ordered_json*> chosen;
  // No status keeps all listings; one other than onSale or notOnSale keeps none.
  const auto status = request.param("status");
  for (const ordered_json& listing : all) {
    const bool on_sale = listing["onSale"].get<bool>();
    if (!status || (*status == "onSale" && on_sale) || (*status == "notOnSale" && !on_sale)) {
      chosen.push_back(&listing);
    }
  }
  // At least 1, since with size 0 the next token would name the same offset again and a client
  // following it would never finish.
  const std::size_t size = std::max<std::size_t>(number_param(request, "size", 50), 1);
  const std::size_t page = number_param(request, "page", 0);
  std::size_t offset = page * size;
  // A token wins over the page number, though the answer still echoes `page`. Its offset counts in
  // the filtered list, so the client has to repeat the same status with it.
  if (const auto token = request.param("nextPageToken"); token && token->starts_with("o")) {
    offset = std::stoul(token->substr(1));
  }
  ordered_json answer = {{"totalElements", chosen.size()},
                         {"totalPages", page_count(chosen.size(), size)},
                         {"page", page},
                         {"size", size},
                         {"content", ordered_json::array()}};
  for (std::size_t i = offset; i < chosen.size() && i < offset + size; ++i) {
    answer["content"].push_back(*chosen[i]);
  }
  // Given only while listings remain: 5 listings by 2 give "o2", then "o4", and the page from 4
  // has no token because 4 + 2 is not below 5.
  if (offset + size < chosen.size()) answer["nextPageToken"] = "o" + std::to_string(offset + size);
  return json_reply(answer);
}

ordered_json recorded_json(const RecordedRequest& request) {
  ordered_json headers = ordered_json::object();
  for (const char* name : {"Authorization", "x-api-key", "User-Agent", "Accept", "Content-Type"}) {
    // header() returns "<absent>" for a missing header, so one that was sent empty is still
    // listed, with its empty value.
    if (const std::string value = request.header(name); value != "<absent>") headers[name] = value;
  }
  return {{"method", request.method},
          {"target", request.target},
          {"body", request.body},
          {"headers", headers}};
}

}  // namespace

// The reply set first answers whatever no route matches. A test can later replace a single route
// by its method, path and query and keep the rest.
FakeMarketplace::FakeMarketplace(FakeMarketplaceSizes sizes) : sizes_(sizes) {
  server_.reply_with(404, R"({"message":"Kayıt bulunamadı."})",
                     {{"Content-Type", "application/json"}});
  add_trendyol_routes();
  add_pazarama_routes();
  add_generic_routes();
  add_control_routes();
}

void FakeMarketplace::route_sends(const std::string& path, const FakeReply& reply) {
  // An account may send with any of the methods the connectors allow.
  for (const char* method : {"POST", "PUT", "PATCH"}) route({method, path}, reply);
}

// Prunes the copy the server returns, so the server's own record keeps the control requests.
std::vector<RecordedRequest> FakeMarketplace::requests() const {
  std::vector<RecordedRequest> requests = server_.requests();
  std::erase_if(requests, [](const RecordedRequest& request) {
    return request.target.starts_with(kControlPrefix);
  });
  return requests;
}

void FakeMarketplace::add_trendyol_routes() {
  const ordered_json tree = category_tree(sizes_.categories);
  route({"GET", "/integration/product/product-categories"}, json_reply({{"categories", tree}}));
  route({"GET", "/integration/product/brands"},
        [all = shared(brands(sizes_.brands))](const RecordedRequest& request) {
          // Without a size the page is the whole list, so page 0 has all brands and page 1 is
          // empty.
          const std::size_t size = number_param(request, "size", all->size());
          const std::size_t page = number_param(request, "page", 0);
          return json_reply({{"brands", slice(*all, page * size, size)}});
        });
  route({"GET", "/integration/order/sellers/{supplierId}/orders"},
        [all = shared(orders(sizes_.orders))](const RecordedRequest& request) {
          const std::size_t size = std::max<std::size_t>(number_param(request, "size", 50), 1);
          const std::size_t page = number_param(request, "page", 0);
          return json_reply({{"totalElements", all->size()},
                             {"totalPages", page_count(all->size(), size)},
                             {"page", page},
                             {"size", size},
                             {"content", slice(*all, page * size, size)}});
        });
  route({"GET", "/integration/product/sellers/{supplierId}/products/batch-requests/{id}"},
        [](const RecordedRequest& request) {
          // The last path segment is the batch id. Any id is reported as completed, with one item
          // whose barcode is the one listing(0) makes.
          const std::string id = request.path.substr(request.path.rfind('/') + 1);
          return json_reply(
              {{"batchRequestId", id},
               {"status", "COMPLETED"},
               {"itemCount", 1},
               {"items",
                {{{"requestItem", {{"barcode", "8691000100000"}}}, {"status", "SUCCESS"}}}}});
        });
  route_sends("/integration/product/sellers/{supplierId}/products",
              json_reply({{"batchRequestId", "fake-product-batch-1"}}));
  route_sends("/integration/inventory/sellers/{supplierId}/products/price-and-inventory",
              json_reply({{"batchRequestId", "fake-price-batch-1"}}));
  route_sends("/integration/order/sellers/invoice-links", FakeReply{201});
  // The inner lambda runs at once, during registration, so the handler keeps only the finished
  // list and a shared pointer to the delay. It loads the delay per request, so a new value applies
  // without registering the route again.
  route({"GET", "/integration/product/sellers/{supplierId}/products/approved"},
        [all =
             [this] {
               std::vector<ordered_json> list;
               for (std::size_t k = 0; k < sizes_.listings; ++k) list.push_back(listing(k));
               return shared(std::move(list));
             }(),
         delay = listing_delay_](const RecordedRequest& request) {
          FakeReply reply = approved_listings(*all, request);
          reply.delay = std::chrono::milliseconds(delay->load());
          return reply;
        });
}

void FakeMarketplace::add_pazarama_routes() {
  route({"GET", "/category/getCategoryTree"},
        json_reply({{"categories", category_tree(sizes_.categories)}}));
  route({"GET", "/brand/getBrands"},
        json_reply({{"brands", slice(brands(sizes_.brands), 0, sizes_.brands)}}));
  route({"GET", "/order/getOrders"},
        json_reply({{"orders", slice(orders(sizes_.orders), 0, sizes_.orders)}}));
  route_sends("/product/create", json_reply({{"message", "Ürün kaydedildi."}}));
  route_sends("/product/updateStockPrice", json_reply({{"message", "Fiyat/stok güncellendi."}}));
  route_sends("/order/sendInvoiceLink", json_reply({{"message", "Fatura linki alındı."}}));
}

void FakeMarketplace::add_generic_routes() {
  route({"GET", "/orders"},
        json_reply({{"orders", slice(orders(sizes_.orders), 0, sizes_.orders)}}));
  route_sends("/products", json_reply({{"id", "gen-1"}, {"message", "Ürün alındı."}}));
  route_sends("/products/price-stock", json_reply({{"message", "Fiyat/stok alındı."}}));
  route_sends("/orders/invoice-link", json_reply({{"message", "Fatura linki alındı."}}));
}

void FakeMarketplace::add_control_routes() {
  route({"POST", "/__fake/routes"}, [this](const RecordedRequest& request) {
    // With exceptions off, bad JSON comes back as a discarded value and is answered with 400 here
    // rather than thrown out of the handler.
    const auto parsed = nlohmann::json::parse(request.body, nullptr, false);
    if (parsed.is_discarded() || !(parsed.is_object() || parsed.is_array())) {
      return json_reply({{"message", "a route object or an array of them"}}, 400);
    }
    const nlohmann::json list = parsed.is_array() ? parsed : nlohmann::json::array({parsed});
    try {
      // Each entry is registered as soon as it is read, so those ahead of a malformed one stay in
      // force when the answer is 400.
      for (const auto& entry : list) {
        FakeRoute fake_route{entry.at("method").get<std::string>(),
                             entry.at("path").get<std::string>()};
        if (entry.contains("query")) fake_route.query = entry["query"].get<std::string>();
        FakeReply reply{entry.value("status", 200), "", {{"Content-Type", "application/json"}}};
        if (const auto body = entry.find("body"); body != entry.end()) {
          // Text goes out as given. Other JSON is dumped from nlohmann::json, which sorts object
          // keys, so {"b":1,"a":2} is sent as {"a":2,"b":1}; pass the body as text when key order
          // matters.
          reply.body = body->is_string() ? body->get<std::string>() : body->dump();
        }
        reply.delay = std::chrono::milliseconds(entry.value("delay_ms", 0));
        route(std::move(fake_route), std::move(reply));
      }
    } catch (const nlohmann::json::exception& error) {
      return json_reply({{"message", error.what()}}, 400);
    }
    return json_reply({{"routes", list.size()}});
  });
  route({"POST", "/__fake/listing-delay"}, [this](const RecordedRequest& request) {
    const auto parsed = nlohmann::json::parse(request.body, nullptr, false);
    // contains() is false for anything but an object, so arrays and bare numbers stop here too,
    // and the unsigned check turns away negative, fractional and text delays.
    if (parsed.is_discarded() || !parsed.contains("delay_ms") ||
        !parsed["delay_ms"].is_number_unsigned()) {
      return json_reply({{"message", "an object with delay_ms"}}, 400);
    }
    listing_delay_->store(parsed["delay_ms"].get<int>());
    return json_reply({{"delay_ms", listing_delay_->load()}});
  });
  route({"POST", "/__fake/release"}, [this](const RecordedRequest&) {
    server_.release_delayed();
    return json_reply({{"released", true}});
  });
  // Goes through the filtered requests(), so polling this route does not lengthen the list it
  // returns.
  route({"GET", "/__fake/requests"}, [this](const RecordedRequest&) {
    ordered_json list = ordered_json::array();
    for (const RecordedRequest& request : requests()) list.push_back(recorded_json(request));
    return json_reply(list);
  });
}

}  // namespace kalvento::testing
