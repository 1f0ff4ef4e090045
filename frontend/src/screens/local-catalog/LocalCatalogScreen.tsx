import { PlaceholderScreen } from "../../components/PlaceholderScreen";

export type LocalCatalogPage = "brands" | "categories" | "options";

const TITLES: Record<LocalCatalogPage, string> = {
  brands: "Markalar",
  categories: "Kategoriler",
  options: "Seçenekler",
};

export function LocalCatalogScreen({ page }: { page: LocalCatalogPage }) {
  return <PlaceholderScreen title={TITLES[page]} />;
}
