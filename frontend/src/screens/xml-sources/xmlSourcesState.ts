// The feed sources screen's own view state: the expanded card, the source whose check is being
// queued and the focus the dashboard sends. It outlives leaving the screen; a change of the
// running profile starts it over.
import { createStore } from "../../lib/store";

/** A request from the dashboard to bring part of the screen into view; a new token asks again. */
export interface XmlSourcesFocus {
  target: string;
  token: number;
}

export interface XmlSourcesState {
  /** The source whose detail panel is open; at most one. */
  expandedSourceId: number | null;
  isEnqueueingXmlCheckSourceId: number | null;
  xmlSourcesFocus: XmlSourcesFocus | null;
  /** The token of the focus request already applied: coming back to the screen applies none. */
  appliedFocusToken: number | null;
  /** A source whose card is brought into view once, such as one whose set-up just ended. */
  revealedSourceId: number | null;
}

export function initialXmlSourcesState(): XmlSourcesState {
  return {
    expandedSourceId: null,
    isEnqueueingXmlCheckSourceId: null,
    xmlSourcesFocus: null,
    appliedFocusToken: null,
    revealedSourceId: null,
  };
}

export const xmlSourcesStore = createStore(initialXmlSourcesState());

export function setXmlSourcesFocus(target: string, token: number): void {
  xmlSourcesStore.update({ xmlSourcesFocus: { target, token } });
}

export function revealSource(sourceId: number | null): void {
  xmlSourcesStore.update({ revealedSourceId: sourceId });
}
