import { defineConfig } from "vitest/config";

// End-to-end specs drive the real program in browser mode through Debian's headless Chromium.
export default defineConfig({
  test: {
    include: ["../e2e/**/*.e2e.ts"],
    root: ".",
    testTimeout: 60_000,
    hookTimeout: 60_000,
    // A poll waits for the page to reach a state as long as Playwright's own waits do, not the
    // one second a busy machine may well need longer than to load a screen.
    expect: { poll: { timeout: 30_000 } },
    fileParallelism: false,
  },
});
