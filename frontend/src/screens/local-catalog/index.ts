// What the local dictionary offers the rest of the page: its view, and the search box over the
// dictionary that the feed template's catalog steps use too.
export { categoryLeaf, type SearchEntry } from "./localCatalogSearch";
export { LocalCatalogSearchBox } from "./LocalCatalogSearchBox";
export { LocalCatalogView } from "./LocalCatalogView";
