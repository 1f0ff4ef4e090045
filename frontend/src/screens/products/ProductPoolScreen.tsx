import { PlaceholderScreen } from "../../components/PlaceholderScreen";

export function ProductPoolScreen() {
  return <PlaceholderScreen title="Ürün Havuzu" />;
}
