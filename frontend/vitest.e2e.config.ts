import { defineConfig } from "vitest/config";

// End-to-end specs drive the real program in browser mode through Debian's headless Chromium.
export default defineConfig({
  test: {
    include: ["../e2e/**/*.e2e.ts"],
    root: ".",
    testTimeout: 60_000,
    hookTimeout: 60_000,
    fileParallelism: false,
  },
});
