// What the feed sources screen offers the rest of the page: its view and reset, the focus request
// the dashboard sends it with the state that holds it, and which sources it lists.
export { resetXmlSourcesScreen } from "./xmlSourcesReset";
export { initialXmlSourcesState, setXmlSourcesFocus, xmlSourcesStore } from "./xmlSourcesState";
export { XmlSourcesScreen } from "./XmlSourcesScreen";
export { listedSources } from "./sourceCardModel";
