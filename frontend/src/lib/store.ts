import { useSyncExternalStore } from "react";

// The frame's state and each screen's state live in small stores outside React's component state,
// so the loaders and handlers can be plain functions (and be tested without rendering anything).

export type Change<S> = Partial<S> | ((state: S) => Partial<S>);

export interface Store<S> {
  get(): S;
  update(change: Change<S>): void;
  subscribe(listener: () => void): () => void;
  /**
   * Starts a new request of the named loader and answers whether it is still the newest one when
   * its reply arrives: a reply overtaken by a newer request for the same list is dropped.
   */
  begin(loader: string): () => boolean;
}

export function createStore<S extends object>(initial: S): Store<S> {
  let state = initial;
  const listeners = new Set<() => void>();
  const sequences = new Map<string, number>();
  return {
    get: () => state,
    update(change) {
      const patch = typeof change === "function" ? change(state) : change;
      state = { ...state, ...patch };
      for (const listener of listeners) listener();
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    begin(loader) {
      const ticket = (sequences.get(loader) ?? 0) + 1;
      sequences.set(loader, ticket);
      return () => sequences.get(loader) === ticket;
    },
  };
}

export function useStoreState<S>(store: Store<S>): S {
  return useSyncExternalStore(store.subscribe, store.get, store.get);
}
