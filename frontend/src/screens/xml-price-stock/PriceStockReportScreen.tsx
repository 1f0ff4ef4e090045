import { PlaceholderScreen } from "../../components/PlaceholderScreen";

export function PriceStockReportScreen() {
  return <PlaceholderScreen title="XML Fiyat/Stok Raporu" />;
}
