/*
 * Shows the Trendyol request body of a product without submitting it. The account context settles
 * whether the marketplace is supported, then the same builder the publish job uses makes the
 * payload, and the Trendyol code turns it into JSON.
 */
#include "core/publishing/payload_preview.h"

#include "core/marketplace_accounts/marketplace_accounts.h"
#include "core/marketplaces/trendyol_product_requests.h"
#include "core/publishing/product_payload_builder.h"
#include "platform/user_error.h"

namespace kalvento::core::publishing {

ProductPayloadPreview preview_product_marketplace_payload(const ProfileScope& profile,
                                                          platform::Keyring& keyring,
                                                          std::int64_t product_id,
                                                          std::int64_t marketplace_id) {
  // Read first because its code decides whether to go on; nothing else from it enters the preview.
  const marketplaces::MarketplaceAccountContext context =
      marketplace_accounts::build_marketplace_context(profile.db, keyring, marketplace_id);
  if (context.marketplace_code != "trendyol") {
    throw UserError("Önizleme şu an yalnızca Trendyol için destekleniyor.");
  }
  // The product defaults in the body come from the builder's own reading of the account.
  const marketplaces::MarketplaceProductPayload payload =
      build_marketplace_product_payload(profile, product_id, marketplace_id);
  // The payload goes in as built. The publish job's zeroing of stock for a closed sale is not
  // applied here, so the stock shown is the builder's.
  return {product_id, marketplace_id, context.marketplace_code,
          marketplaces::preview_trendyol_product_request_body(payload)};
}

// The ordered type keeps these four keys in the order written here. The library finds this
// function by its name and argument type when a preview is converted to JSON.
void to_json(nlohmann::ordered_json& out, const ProductPayloadPreview& preview) {
  out = nlohmann::ordered_json{{"product_id", preview.product_id},
                               {"marketplace_id", preview.marketplace_id},
                               {"marketplace_code", preview.marketplace_code},
                               {"request_body", preview.request_body}};
}

}  // namespace kalvento::core::publishing
