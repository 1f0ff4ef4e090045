// What the marketplaces screen offers the rest of the page: its view, loaders and reset, and the
// refusal reasons with the way to where a readiness gap is fixed.
export { reopenMarketplaces } from "./channelActions";
export { openGapFix } from "./fixNavigation";
export { MarketplacesScreen } from "./MarketplacesScreen";
export { loadMarketplaceList, resetMarketplaces } from "./marketplacesState";
export { RefusalReasons } from "./RefusalReasons";
