import { PlaceholderScreen } from "../../components/PlaceholderScreen";

export function MarketplacesScreen() {
  return <PlaceholderScreen title="Pazaryerleri" />;
}
