// A supplier's feed served from this machine. A test writes the feed's text and may rewrite it
// between steps; every address under /img/ answers a small picture, so previews show images
// without leaving 127.0.0.1.
import { createServer } from "node:http";
import type { AddressInfo } from "node:net";
import { afterAll, beforeAll } from "vitest";

export interface FeedServer {
  origin: string;
  /** The address of a feed by its file name. */
  url(name: string): string;
  /** Serves this text under the name from now on. */
  setFeed(name: string, xml: string): void;
  /** Answers every feed request this much later from now on, so a screen's progress can be seen. */
  setDelay(milliseconds: number): void;
  close(): Promise<void>;
}

function picture(path: string): string {
  let hash = 0;
  for (const char of path) hash = (hash * 31 + char.charCodeAt(0)) >>> 0;
  const colour = (0x404040 + (hash % 0x9f9f9f)).toString(16).padStart(6, "0");
  return `<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64"><rect width="64" height="64" fill="#${colour}"/></svg>`;
}

async function startFeedServer(): Promise<FeedServer> {
  const feeds = new Map<string, string>();
  let delay = 0;
  const server = createServer((request, response) => {
    const path = new URL(request.url ?? "/", "http://127.0.0.1").pathname;
    if (path.startsWith("/img/")) {
      response.writeHead(200, { "Content-Type": "image/svg+xml" }).end(picture(path));
      return;
    }
    const feed = feeds.get(path.slice(1));
    if (feed === undefined) {
      response.writeHead(404).end();
      return;
    }
    setTimeout(
      () => response.writeHead(200, { "Content-Type": "application/xml; charset=utf-8" }).end(feed),
      delay,
    );
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const origin = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
  return {
    origin,
    url: (name) => `${origin}/${name}`,
    setFeed: (name, xml) => feeds.set(name, xml),
    setDelay: (milliseconds) => {
      delay = milliseconds;
    },
    close: () => new Promise((resolve) => server.close(() => resolve())),
  };
}

export interface FeedServerSession {
  feeds: FeedServer;
}

/**
 * One feed server shared by the tests of one file: started before them, serving from the start the
 * feeds `initial` writes for its origin, by file name, and closed after them.
 */
export function feedServerSession(
  initial: (origin: string) => Record<string, string>,
): FeedServerSession {
  const session = {} as FeedServerSession;
  beforeAll(async () => {
    session.feeds = await startFeedServer();
    for (const [name, xml] of Object.entries(initial(session.feeds.origin))) {
      session.feeds.setFeed(name, xml);
    }
  });
  afterAll(async () => {
    await session.feeds?.close();
  });
  return session;
}
