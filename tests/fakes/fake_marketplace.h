#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "fakes/fake_http_server.h"

namespace kalvento::testing {

// How much the fake marketplace makes up: its catalog, its orders and its approved listings.
struct FakeMarketplaceSizes {
  std::size_t categories = 12;
  std::size_t brands = 25;
  std::size_t orders = 3;
  std::size_t listings = 5;
};

// A stand-in for the marketplaces' seller APIs on 127.0.0.1: routes for every default path of
// the Trendyol, Pazarama and generic adapters, answering in the shapes the connectors read, from
// data synthesised to the given sizes. Tests replace routes as they need; every request is kept.
//
// Clients outside the process (the end-to-end specs) drive it over HTTP as well:
//   POST /__fake/routes   a route object or an array of them replaces routes:
//                         {"method", "path", "query"?, "status"?, "body"? (text or JSON),
//                          "delay_ms"?}
//   POST /__fake/listing-delay  {"delay_ms"}: every later answer of the approved listings (counts
//                         and pages) waits that long, as a slow marketplace does
//   POST /__fake/release  the answers waiting out a delay now go out at once
//   GET /__fake/requests  the requests so far, oldest first: method, target, body and the
//                         headers Authorization, x-api-key, User-Agent, Accept and Content-Type
class FakeMarketplace {
 public:
  explicit FakeMarketplace(FakeMarketplaceSizes sizes = {});

  std::string base_url() const { return server_.base_url(); }
  void route(FakeRoute route, FakeReply reply) {
    server_.route(std::move(route), std::move(reply));
  }
  void route(FakeRoute route, FakeReplyGenerator generator) {
    server_.route(std::move(route), std::move(generator));
  }
  // Every request but those of the control routes.
  std::vector<RecordedRequest> requests() const;

 private:
  void route_sends(const std::string& path, const FakeReply& reply);
  void add_trendyol_routes();
  void add_pazarama_routes();
  void add_generic_routes();
  void add_control_routes();

  FakeMarketplaceSizes sizes_;
  std::shared_ptr<std::atomic<int>> listing_delay_ = std::make_shared<std::atomic<int>>(0);
  FakeHttpServer server_;
};

}  // namespace kalvento::testing
