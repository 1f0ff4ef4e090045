import type { ViewProps } from "../lib/frame/views";
import { VIEWS } from "./viewRegistry";

/** The one screen of the shown view, as its registry row names it. */
export function ScreenView(props: ViewProps) {
  const Screen = VIEWS[props.view].component;
  return <Screen {...props} />;
}
