import { PlaceholderScreen } from "../../components/PlaceholderScreen";

export function CatalogMappingScreen() {
  return <PlaceholderScreen title="Katalog Eşleştirme" />;
}
