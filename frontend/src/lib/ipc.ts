// The front-end's one way to reach the back end: named commands and events, over whichever
// transport this page was loaded through (the desktop window's bridge or browser mode's HTTP).
import type { CommandAnswer, CommandArgsParameter, CommandName } from "./commands";

export type EventHandler<T = unknown> = (event: { event: string; payload: T }) => void;
export type Unlisten = () => void;

interface Transport {
  invoke(name: string, args: object): Promise<unknown>;
  listen(name: string, handler: EventHandler): Unlisten;
}

interface NativeBridge {
  postMessage(message: string): void;
}

interface BridgeCallbacks {
  settle(id: number, ok: boolean, value: unknown): void;
  emit(name: string, payload: unknown): void;
}

declare global {
  interface Window {
    webkit?: { messageHandlers?: { kalvento?: NativeBridge } };
    __kalventoBridge?: BridgeCallbacks;
  }
}

type Listeners = Map<string, Set<EventHandler>>;

function addListener(listeners: Listeners, name: string, handler: EventHandler): Unlisten {
  let set = listeners.get(name);
  if (!set) {
    set = new Set();
    listeners.set(name, set);
  }
  set.add(handler);
  return () => {
    listeners.get(name)?.delete(handler);
  };
}

function deliver(listeners: Listeners, name: string, payload: unknown) {
  for (const handler of listeners.get(name) ?? []) handler({ event: name, payload });
}

function windowTransport(native: NativeBridge): Transport {
  let nextId = 1;
  const pending = new Map<number, { resolve(v: unknown): void; reject(e: unknown): void }>();
  const listeners: Listeners = new Map();
  window.__kalventoBridge = {
    settle(id, ok, value) {
      const call = pending.get(id);
      if (!call) return;
      pending.delete(id);
      if (ok) call.resolve(value);
      else call.reject(value);
    },
    emit(name, payload) {
      deliver(listeners, name, payload);
    },
  };
  // Events that the back end sent before this page loaded wait for this signal.
  native.postMessage(JSON.stringify({ kind: "ready" }));
  return {
    invoke(name, args) {
      const id = nextId++;
      return new Promise((resolve, reject) => {
        pending.set(id, { resolve, reject });
        native.postMessage(JSON.stringify({ kind: "invoke", id, command: name, args }));
      });
    },
    listen: (name, handler) => addListener(listeners, name, handler),
  };
}

function browserTransport(token: string): Transport {
  const listeners: Listeners = new Map();
  let source: EventSource | null = null;
  const subscribed = new Set<string>();
  // Absolute paths: relative ones would break once the page changes its own URL.
  const openSource = () => {
    if (!source) source = new EventSource(`/events?token=${encodeURIComponent(token)}`);
    return source;
  };
  return {
    async invoke(name, args) {
      const response = await fetch(`/ipc/${encodeURIComponent(name)}`, {
        method: "POST",
        headers: { "Content-Type": "application/json", "X-Kalvento-Token": token },
        body: JSON.stringify(args),
      });
      const body = (await response.json().catch(() => null)) as
        | { ok?: unknown; error?: string }
        | null;
      if (body && typeof body.error === "string") throw body.error;
      if (!response.ok || body === null) throw `HTTP ${response.status}`;
      return body.ok ?? null;
    },
    listen(name, handler) {
      const events = openSource();
      if (!subscribed.has(name)) {
        subscribed.add(name);
        events.addEventListener(name, (message) => {
          const data = (message as MessageEvent<string>).data;
          deliver(listeners, name, data === "" ? null : JSON.parse(data));
        });
      }
      return addListener(listeners, name, handler);
    },
  };
}

function pickTransport(): Transport {
  const native = typeof window !== "undefined" ? window.webkit?.messageHandlers?.kalvento : undefined;
  if (native) return windowTransport(native);
  const token =
    typeof window !== "undefined" ? new URLSearchParams(window.location.search).get("token") : null;
  return browserTransport(token ?? "");
}

let transport: Transport | null = null;
function currentTransport(): Transport {
  transport ??= pickTransport();
  return transport;
}

/** Calls a back-end command; rejects with the command's error text itself. */
export function invokeCommand<C extends CommandName>(
  name: C,
  ...[args]: CommandArgsParameter<C>
): Promise<CommandAnswer<C>> {
  return currentTransport().invoke(name, args ?? {}) as Promise<CommandAnswer<C>>;
}

/** Subscribes to a back-end event; resolves to the function that ends the subscription. */
export async function listenEvent<T = unknown>(
  name: string,
  handler: EventHandler<T>,
): Promise<Unlisten> {
  return currentTransport().listen(name, handler as EventHandler);
}
