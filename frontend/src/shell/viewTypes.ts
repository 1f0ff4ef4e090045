// The registry row through which the frame shows a view, loads its lists and resets it when the
// running profile changes.
import type { ComponentType } from "react";
import type { ViewProps } from "../lib/frame/views";

/** Fills part of a store from the back end; handles its own failure and never throws. */
export type Loader = () => Promise<void>;

export interface ViewRow {
  component: ComponentType<ViewProps>;
  /** Issued together each time the view is shown. */
  loaders: readonly Loader[];
  /** The same loaders are issued once at start-up too. */
  loadAtStartup?: boolean;
  /**
   * Issued after the running profile changes, when the new profile may use the view: its lists
   * that belong to the profile.
   */
  profileLoaders?: readonly Loader[];
  /** Clears the view's per-profile selections and results when the running profile changes. */
  reset?: () => void;
  /** Keeps the view's state in step with the frame's while the frame runs; answers the release. */
  follow?: () => () => void;
}
