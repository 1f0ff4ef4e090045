// The feed sources screen's own state: the set-up form, its one message line (shared with the
// template dialog and the source dialogs), the expanded card, the source whose check is being
// queued and the focus the dashboard sends. It outlives leaving the screen; a change of the
// running profile starts it over.
import type { Notice } from "../../lib/notice";
import { createStore } from "../../lib/store";

/** A request from the dashboard to bring part of the screen into view; a new token asks again. */
export interface XmlSourcesFocus {
  target: string;
  token: number;
}

export interface XmlSourcesState {
  supplierName: string;
  supplierCode: string;
  sourceUrl: string;
  formMessage: Notice | null;
  /** A feed is being analysed by the template dialog's flows. */
  isAnalyzing: boolean;
  /** The source whose detail panel is open; at most one. */
  expandedSourceId: number | null;
  isEnqueueingXmlCheckSourceId: number | null;
  xmlSourcesFocus: XmlSourcesFocus | null;
}

export function initialXmlSourcesState(): XmlSourcesState {
  return {
    supplierName: "",
    supplierCode: "",
    sourceUrl: "",
    formMessage: null,
    isAnalyzing: false,
    expandedSourceId: null,
    isEnqueueingXmlCheckSourceId: null,
    xmlSourcesFocus: null,
  };
}

export const xmlSourcesStore = createStore(initialXmlSourcesState());

export function setFormMessage(formMessage: Notice | null): void {
  xmlSourcesStore.update({ formMessage });
}

export function setXmlSourcesFocus(target: string, token: number): void {
  xmlSourcesStore.update({ xmlSourcesFocus: { target, token } });
}
