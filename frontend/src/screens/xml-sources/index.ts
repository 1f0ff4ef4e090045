// What the feed sources screen offers the rest of the page: its view and reset, and the focus
// request the dashboard sends it with the state that holds it.
export { resetXmlSourcesScreen } from "./xmlSourcesReset";
export { initialXmlSourcesState, setXmlSourcesFocus, xmlSourcesStore } from "./xmlSourcesState";
export { XmlSourcesScreen } from "./XmlSourcesScreen";
