import { renderToStaticMarkup } from "react-dom/server";
import { describe, expect, it } from "vitest";
import type { MarketplaceAccount } from "../../lib/records/marketplaces";
import { ConnectionForm } from "./ConnectionForm";
import { marketplaceOverview } from "./marketplaceOverview";
import { initialMarketplacesState } from "./marketplacesState";

// A verification saves the account inactive first, so a running one looks like a failed one.
const inactive: MarketplaceAccount = {
  id: 4,
  marketplace_id: 7,
  marketplace_name: "Trendyol",
  marketplace_code: "trendyol",
  name: "Trendyol Mağazası",
  credentials_encrypted: "local-db",
  settings: "{}",
  is_active: 0,
  created_at: "2025-03-07T05:04:00+00:00",
  updated_at: "2025-03-07T05:04:00+00:00",
};

describe("the connection form of an inactive account with stored credentials", () => {
  it.each([
    [false, true],
    [true, false],
  ])("while verifying is %s, says the check failed: %s", (isVerifying, says) => {
    const html = renderToStaticMarkup(
      <ConnectionForm
        state={{ ...initialMarketplacesState(), isVerifying }}
        overview={marketplaceOverview([inactive], null)}
      />,
    );
    expect(html.includes("Kayıtlı API bilgileri doğrulamayı geçemedi.")).toBe(says);
  });
});
