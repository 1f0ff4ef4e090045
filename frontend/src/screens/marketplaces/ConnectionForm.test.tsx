import { renderToStaticMarkup } from "react-dom/server";
import { describe, expect, it } from "vitest";
import { trendyolAccount } from "../../../test/marketplaceAccountFixtures";
import { ConnectionForm } from "./ConnectionForm";
import { marketplaceOverview } from "./marketplaceOverview";
import { initialMarketplacesState } from "./marketplacesState";

// A verification saves the account inactive first, so a running one looks like a failed one.
const inactive = trendyolAccount({ is_active: 0 });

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
