import { PlaceholderScreen } from "../../components/PlaceholderScreen";

export function XmlSourcesScreen() {
  return <PlaceholderScreen title="XML Kaynakları" />;
}
