import { PlaceholderScreen } from "../../components/PlaceholderScreen";

export function PriceStockReportScreen() {
  return <PlaceholderScreen title="Fiyat/Stok Raporu" />;
}
