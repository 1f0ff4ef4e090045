/*
 * Covers the helpers that prepare a marketplace request before it is sent: joining the address,
 * filling in the supplier id, attaching credentials and User-Agent, adding query parameters and
 * shortening error texts. The helpers either return a new string or change the request passed to
 * them, and they report bad input by throwing. The address tests also depend on an environment
 * variable that can redirect the gateway, so they set it themselves for a limited scope.
 */
#include "core/marketplaces/marketplace_requests.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "core/marketplaces/trendyol_endpoints.h"
#include "support/keyring_backends.h"
#include "support/user_error_text.h"

namespace kalvento::core::marketplaces {
namespace {

using kalvento::testing::ScopedEnv;
using kalvento::testing::user_error_text;

TEST(MarketplaceRequestsTest, BuildUrlJoinsWithOneSlashAndSendsLegacyBasesToTheGateway) {
  // Holds the variable fixed for the whole test, so that an override set on the developer's
  // machine cannot change the expected gateway addresses.
  const ScopedEnv no_override(kTrendyolBaseUrlOverride, "");
  // Blanks around both parts are trimmed, and any run of slashes at the seam becomes one. The
  // legacy base is recognised regardless of letter case, trailing slash or http, and is replaced
  // by the https gateway. The match covers the entire base: with /other behind it, the address is
  // kept as it is.
  const struct {
    const char* base;
    const char* path;
    const char* url;
  } cases[] = {
      {"https://shop.example.com//", "//orders", "https://shop.example.com/orders"},
      {" https://shop.example.com/api ", " /v1/x?a=1 ", "https://shop.example.com/api/v1/x?a=1"},
      {"https://shop.example.com", "/", "https://shop.example.com/"},
      {"HTTPS://API.TRENDYOL.COM/SAPIGW/", "/integration/x",
       "https://apigw.trendyol.com/integration/x"},
      {"http://api.trendyol.com/sapigw", "x", "https://apigw.trendyol.com/x"},
      {"https://apigw.trendyol.com", "x", "https://apigw.trendyol.com/x"},
      {"https://api.trendyol.com/sapigw/other", "x", "https://api.trendyol.com/sapigw/other/x"},
  };
  for (const auto& c : cases) EXPECT_EQ(build_url(c.base, c.path), c.url) << c.base;

  EXPECT_EQ(user_error_text([] { build_url(" \t", "/x"); }), "base_url bos olamaz.");
  EXPECT_EQ(user_error_text([] { build_url("https://a.example.com", "  "); }), "path bos olamaz.");
}

TEST(MarketplaceRequestsTest, TheTrendyolOverrideReplacesTheGatewayOnlyWithAnAddressOfThisMachine) {
  {
    // The inner block ends this override before the next one is set. Both the gateway and the
    // legacy base follow it, which shows that the legacy address is mapped to the gateway before
    // the override applies. Other shops' addresses are left alone.
    const ScopedEnv fake(kTrendyolBaseUrlOverride, "http://127.0.0.1:9/");
    EXPECT_EQ(build_url("https://apigw.trendyol.com/", "/a"), "http://127.0.0.1:9/a");
    EXPECT_EQ(build_url("https://api.trendyol.com/sapigw", "/a"), "http://127.0.0.1:9/a");
    EXPECT_EQ(build_url("https://shop.example.com", "/a"), "https://shop.example.com/a");
  }
  // An override pointing to another machine raises an error. Ignoring it silently would send
  // requests to the real gateway while the person running the program believes they are
  // redirected.
  const ScopedEnv elsewhere(kTrendyolBaseUrlOverride, "https://apigw.example.com");
  EXPECT_THROW(build_url("https://apigw.trendyol.com", "/a"), std::runtime_error);
}

TEST(MarketplaceRequestsTest, ApplySupplierIdFillsBothPlaceholdersWithDigitsOnly) {
  EXPECT_EQ(apply_supplier_id("/sellers/{supplierId}/x/{sellerId}/{supplierId}", " 42 "),
            "/sellers/42/x/42/42");
  EXPECT_EQ(apply_supplier_id("/orders", std::nullopt), "/orders");
  // The id is checked only when a placeholder needs it. A path without one comes back unchanged,
  // even with an id that would otherwise be refused.
  EXPECT_EQ(apply_supplier_id("/orders", std::string("../etc")), "/orders");
  // The last entry uses Arabic-Indic digits: they are digits in Unicode, but just the ASCII ones 0
  // to 9 are accepted. A missing id and a blank one give the same text.
  const struct {
    std::optional<std::string> supplier_id;
    const char* error;
  } refusals[] = {
      {std::nullopt, "supplier_id bos olamaz."},
      {"  ", "supplier_id bos olamaz."},
      {"12/../34", "supplier_id yalnızca rakamlardan oluşmalı."},
      {"12?x=1", "supplier_id yalnızca rakamlardan oluşmalı."},
      {"١٢", "supplier_id yalnızca rakamlardan oluşmalı."},
  };
  for (const auto& r : refusals) {
    EXPECT_EQ(user_error_text([&] { apply_supplier_id("/s/{sellerId}", r.supplier_id); }), r.error)
        << r.supplier_id.value_or("<none>");
  }
}

// The type is matched exactly, without trimming or ignoring case, so "Basic" and " basic" are
// refused although the credentials are complete. With basic and no credentials at all, the error
// names api_key, so the key is checked before the secret.
TEST(MarketplaceRequestsTest, ApplyAuthByTypeRequiresTheKeyBeforeTheSecret) {
  const MarketplaceCredentials all{" key ", " secret ", " token "};
  const struct {
    std::optional<std::string> type;
    MarketplaceCredentials credentials;
    const char* error;
    std::optional<std::string> user;
    const char* header_name;
    const char* header_value;
  } cases[] = {
      {std::nullopt, {}, "<no error>", std::nullopt, nullptr, nullptr},
      {"none", {}, "<no error>", std::nullopt, nullptr, nullptr},
      {"basic", all, "<no error>", "key", nullptr, nullptr},
      {"bearer", all, "<no error>", std::nullopt, "Authorization", "Bearer token"},
      {"api-key-header", all, "<no error>", std::nullopt, "x-api-key", "key"},
      {"basic", {}, "api_key bos olamaz.", std::nullopt, nullptr, nullptr},
      {"basic",
       {"key", " ", std::nullopt},
       "api_secret bos olamaz.",
       std::nullopt,
       nullptr,
       nullptr},
      {"bearer",
       {"key", "secret", std::nullopt},
       "token bos olamaz.",
       std::nullopt,
       nullptr,
       nullptr},
      {"Basic", all, "Desteklenmeyen auth_type: Basic", std::nullopt, nullptr, nullptr},
      {" basic", all, "Desteklenmeyen auth_type:  basic", std::nullopt, nullptr, nullptr},
      {"", all, "Desteklenmeyen auth_type: ", std::nullopt, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type.value_or("<absent>"));
    shared::HttpRequest request;
    EXPECT_EQ(user_error_text([&] { apply_auth(request, c.type, c.credentials); }), c.error);
    // Refused cases end here; what a failed call leaves in the request is not part of the contract
    // tested.
    if (std::string(c.error) != "<no error>") continue;
    const bool authenticated = c.type.value_or("none") != "none";
    // The Carried mark has to accompany every kind of authentication, including the one that adds
    // no header, and must be absent for "none" and for a missing type.
    EXPECT_EQ(request.credentials == shared::Credentials::Carried, authenticated);
    // Basic credentials travel in their own field, not as a header, so the basic case also expects
    // an empty header list.
    EXPECT_EQ(request.basic_auth.has_value(), c.user.has_value());
    if (c.user) {
      EXPECT_EQ(request.basic_auth->user, *c.user);
      EXPECT_EQ(request.basic_auth->password, "secret");
    }
    if (c.header_name != nullptr) {
      ASSERT_EQ(request.headers.size(), 1u);
      EXPECT_EQ(request.headers[0].first, c.header_name);
      EXPECT_EQ(request.headers[0].second, c.header_value);
    } else {
      EXPECT_TRUE(request.headers.empty());
    }
  }
}

TEST(MarketplaceRequestsTest, TheUserAgentNamesTheSupplierInPlaceOfTheDefault) {
  shared::HttpRequest request;
  request.headers = {{"User-Agent", "KalventoDesktop/0.1"}};
  // A blank supplier id counts as none and leaves the default header in place.
  apply_marketplace_user_agent(request, std::string("  "));
  EXPECT_EQ(request.headers[0].second, "KalventoDesktop/0.1");
  apply_marketplace_user_agent(request, std::string(" 777 "));
  // The header is replaced, not added: a second User-Agent entry would make the size 2.
  ASSERT_EQ(request.headers.size(), 1u);
  EXPECT_EQ(request.headers[0].second, "777 - SelfIntegration");
}

TEST(MarketplaceRequestsTest, QueryParametersJoinAfterTheRightSeparator) {
  const std::array<std::pair<std::string_view, std::uint64_t>, 2> numbers = {
      {{"page", 2}, {"size", 1000}}};
  EXPECT_EQ(append_query_params("/brands", numbers), "/brands?page=2&size=1000");
  EXPECT_EQ(append_query_params("/brands?x=1", numbers), "/brands?x=1&page=2&size=1000");
  // The two functions differ on an empty list: this one still adds the separator, while the string
  // version further down returns the path untouched.
  EXPECT_EQ(append_query_params("/brands", {}), "/brands?");

  const std::array<std::pair<std::string_view, std::string>, 2> texts = {
      {{"status", "a b&c"}, {"q", "ç"}}};
  // Values are percent-encoded so that the & inside "a b&c" cannot start a new parameter. Encoding
  // works byte by byte on UTF-8, which turns ç into the two bytes C3 A7.
  EXPECT_EQ(append_query_string_params("/o", texts), "/o?status=a%20b%26c&q=%C3%A7");
  EXPECT_EQ(append_query_string_params("/o", {}), "/o");

  EXPECT_EQ(encode_query_value("AZaz09-._~"), "AZaz09-._~");
  EXPECT_EQ(encode_query_value(" &/?=+%"), "%20%26%2F%3F%3D%2B%25");
  EXPECT_EQ(encode_query_value("ç"), "%C3%A7");
}

TEST(MarketplaceRequestsTest, ErrorTextsAreCutOnACharacterBoundary) {
  // The limit is 500 bytes and the dots come on top of it, so a cut text can reach 503. A text of
  // exactly 500 bytes is returned without dots.
  EXPECT_EQ(truncate_for_error(std::string(600, 'a')), std::string(500, 'a') + "...");
  EXPECT_EQ(truncate_for_error(std::string(500, 'a')), std::string(500, 'a'));
  // "ş" takes bytes 500 and 501: the cut goes before it.
  const std::string straddling = std::string(499, 'a') + "ş" + std::string(10, 'b');
  EXPECT_EQ(truncate_for_error(straddling), std::string(499, 'a') + "...");

  EXPECT_EQ(marketplace_status_text(404), "404 Not Found");
  EXPECT_EQ(marketplace_status_text(599), "599 <unknown status code>");
}

}  // namespace
}  // namespace kalvento::core::marketplaces
