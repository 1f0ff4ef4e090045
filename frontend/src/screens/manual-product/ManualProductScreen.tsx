import { PlaceholderScreen } from "../../components/PlaceholderScreen";

export function ManualProductScreen() {
  return <PlaceholderScreen title="Ürün Ekle" />;
}
