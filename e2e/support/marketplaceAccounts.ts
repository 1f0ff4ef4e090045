// Marketplace accounts saved through the program's commands, with the made-up credentials the fake
// marketplace takes.
import type { RunningApp } from "./app";

/** The id the program gives the marketplace with this code ("trendyol", "opencart", …). */
export async function marketplaceId(app: RunningApp, code: string): Promise<number> {
  const marketplaces = await app.invoke<Array<{ id: number; code: string }>>("list_marketplaces");
  return marketplaces.find((entry) => entry.code === code)!.id;
}

/** Saves a new, active account of the marketplace and answers the marketplace's id. */
export async function saveMarketplaceAccount(
  app: RunningApp,
  code: string,
  name: string,
  settings: Record<string, unknown>,
): Promise<number> {
  const id = await marketplaceId(app, code);
  await app.invoke("save_marketplace_account", {
    request: {
      id: null,
      marketplace_id: id,
      name,
      credentials: JSON.stringify({ api_key: "anahtar", api_secret: "gizli" }),
      settings: JSON.stringify(settings),
      is_active: true,
    },
  });
  return id;
}

/**
 * Saves "Trendyol Mağazası", seller 55 with basic authentication, reading its catalog live, with
 * these further settings; answers Trendyol's marketplace id.
 */
export async function saveTrendyolAccount(
  app: RunningApp,
  settings: Record<string, unknown>,
): Promise<number> {
  return saveMarketplaceAccount(app, "trendyol", "Trendyol Mağazası", {
    supplier_id: "55",
    auth_type: "basic",
    catalog_mode: "live",
    ...settings,
  });
}
