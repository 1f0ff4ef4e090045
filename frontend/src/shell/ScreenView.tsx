import type { ViewProps } from "./viewTypes";
import { VIEWS } from "./viewRegistry";

/** The one screen of the shown view, as its registry row names it. */
export function ScreenView(props: ViewProps) {
  const Screen = VIEWS[props.view].component;
  return <Screen {...props} />;
}
