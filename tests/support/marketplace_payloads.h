#pragma once

#include "core/marketplaces/marketplace_records.h"

namespace kalvento::testing {

// A product of two variants with product and variant attributes, as publishing builds one: the
// sample every connector test sends.
core::marketplaces::MarketplaceProductPayload two_variant_product();

// Its prices and stock.
core::marketplaces::MarketplacePriceStockPayload two_variant_price_stock();

core::marketplaces::MarketplaceInvoiceSubmissionPayload sample_invoice_link();

}  // namespace kalvento::testing
