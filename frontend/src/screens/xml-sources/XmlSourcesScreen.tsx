import { PlaceholderScreen } from "../../components/PlaceholderScreen";
import { useStoreState } from "../../lib/store";
import { JobQueuePanel } from "../jobs/JobQueuePanel";
import { xmlSourcesStore } from "./xmlSourcesState";

export function XmlSourcesScreen() {
  const { xmlSourcesFocus } = useStoreState(xmlSourcesStore);
  return (
    <>
      <PlaceholderScreen title="XML Kaynakları" />
      <JobQueuePanel focus={xmlSourcesFocus} />
    </>
  );
}
