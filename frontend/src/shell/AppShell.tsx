import { useEffect, useLayoutEffect, useRef } from "react";
import { frameStore, setActiveView } from "../lib/frame/frameState";
import { handleRestartApplication } from "../lib/frame/restart";
import { useStoreState } from "../lib/store";
import { markPageTheme, servedThemeKey, themeClassFor } from "../lib/themes";
import { useAutoJobWorker } from "../screens/jobs";
import { applyActiveDatabasePath, enforceAllowedView } from "./frameActions";
import { dueLoaderSet, type LoadedFor, runScreenSet, runStartupSet } from "./loaderSets";
import { isViewAllowed } from "./navigation";
import { ProfileSwitchWarning } from "./ProfileSwitchWarning";
import { deriveProfileView, shownViewFor } from "./profileView";
import { progressSubscription } from "./progressEvents";
import { ScreenView } from "./ScreenView";
import { Sidebar } from "./Sidebar";
import { followFrame } from "./viewRegistry";

/** The root of the page: the sidebar, the frame's loaders and the one screen of the shown view. */
export function AppShell() {
  const state = useStoreState(frameStore);
  const profile = deriveProfileView(state.profileOverview, state.databaseStatus);
  const { activeDatabasePath, mainCatalogMode } = profile;
  const shownView = shownViewFor(state.requestedView, mainCatalogMode);
  const requestedAllowed = isViewAllowed(state.requestedView, mainCatalogMode);

  // The mode is known once an overview tells the running profile's catalog scope.
  const knownMode = state.profileOverview ? mainCatalogMode : null;
  const loadedFor = useRef<LoadedFor | null>(null);

  useEffect(() => progressSubscription(), []);

  useAutoJobWorker(shownView);

  useEffect(() => followFrame(), []);

  useEffect(() => {
    if (!requestedAllowed) return;
    const previous = loadedFor.current;
    const current = { view: shownView, mainCatalogMode: knownMode };
    loadedFor.current = {
      view: shownView,
      mainCatalogMode: knownMode ?? previous?.mainCatalogMode ?? null,
    };
    const due = dueLoaderSet(previous, current);
    if (due === "startup") void runStartupSet(shownView);
    if (due === "screen") void runScreenSet(shownView);
  }, [shownView, requestedAllowed, knownMode]);

  // Every screen opens at its top: the page is one scrolling document, so without this a screen
  // would open where the previous one was left. Before paint, and before any screen's own delayed
  // scroll to the part a focus request asks for.
  useLayoutEffect(() => {
    window.scrollTo(0, 0);
  }, [shownView]);

  useEffect(() => {
    enforceAllowedView(mainCatalogMode);
  }, [state.requestedView, mainCatalogMode]);

  useEffect(() => {
    void applyActiveDatabasePath(activeDatabasePath, mainCatalogMode);
  }, [activeDatabasePath, mainCatalogMode]);

  const { activeProfile, registryActiveProfile, switchPending } = profile;
  // Until the overview arrives, the theme is the one the served page already wears.
  const themeClass = themeClassFor(
    state.profileOverview ? activeProfile?.theme_key : servedThemeKey(),
  );
  useEffect(() => markPageTheme(themeClass), [themeClass]);
  return (
    <div className={`app-shell ${themeClass}`}>
      <Sidebar
        overview={state.profileOverview}
        activeProfile={activeProfile}
        mainCatalogMode={mainCatalogMode}
        shownView={shownView}
        onNavigate={setActiveView}
      />
      <main className="workspace">
        {switchPending && activeProfile && registryActiveProfile && (
          <ProfileSwitchWarning
            runningName={activeProfile.name}
            registryActiveName={registryActiveProfile.name}
            isRestarting={state.isRestartingApp}
            onRestart={() => void handleRestartApplication()}
          />
        )}
        <ScreenView view={shownView} profile={profile} />
      </main>
    </div>
  );
}
