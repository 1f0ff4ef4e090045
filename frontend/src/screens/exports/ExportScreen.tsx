import { PlaceholderScreen } from "../../components/PlaceholderScreen";

export function ExportScreen() {
  return <PlaceholderScreen title="Dışa Aktarım" />;
}
