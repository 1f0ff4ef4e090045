import { PlaceholderScreen } from "../../components/PlaceholderScreen";

export function PublicationManagementScreen() {
  return <PlaceholderScreen title="Yayın Yönetimi" />;
}
