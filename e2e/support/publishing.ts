// Publishing to Trendyol through the screens: the management tabs, the publication matrix, and the
// mappings a product needs before it can be sent.
import type { Locator, Page } from "playwright-core";
import { openScreen, pageHeading, sidebarNav } from "./page";
import { runSql } from "./sqlite";

export function trendyolTabs(page: Page): Locator {
  return page.getByRole("navigation", { name: "Trendyol yönetim sekmeleri" });
}

/** Opens a tab of Trendyol's management, from the marketplaces screen when it is not open yet. */
export async function openTrendyolTab(page: Page, tab: string): Promise<void> {
  await sidebarNav(page).getByRole("button", { name: "Pazaryerleri" }).click();
  const management = pageHeading(page, "Trendyol Yönetimi");
  if (!(await management.isVisible())) {
    await page.getByRole("listitem", { name: "Trendyol" }).getByRole("button").click();
    await management.waitFor();
  }
  await trendyolTabs(page).getByRole("button", { name: tab }).click();
}

/** Opening the screen reads the matrix; the table stands once that read has ended. */
export async function openPublications(page: Page): Promise<void> {
  await openScreen(page, "Yayın Yönetimi");
  await page.locator(".publication-matrix").waitFor();
}

/** When the seeded mappings were made. */
export const SEEDED_AT = "2025-03-07T05:04:00+00:00";

/** Maps the category "Giyim > Gömlek" to Trendyol's 411 and the brand "Kalvento Tekstil" to its 7001. */
export function mapShirtsToTrendyol(database: string, trendyolId: number): void {
  runSql(
    database,
    `INSERT INTO category_mappings (marketplace_id, source_category_path, marketplace_category_id, is_active, created_at, updated_at)
       VALUES (${trendyolId}, 'Giyim > Gömlek', '411', 1, '${SEEDED_AT}', '${SEEDED_AT}');
     INSERT INTO brand_mappings (marketplace_id, source_brand, marketplace_brand_id, is_approved, created_at, updated_at)
       VALUES (${trendyolId}, 'Kalvento Tekstil', '7001', 1, '${SEEDED_AT}', '${SEEDED_AT}');`,
  );
}
