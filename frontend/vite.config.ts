import { defineConfig } from "vite";
import react from "@vitejs/plugin-react";

// One script bundle and one style sheet under /assets/, as the program embeds them.
export default defineConfig({
  plugins: [react()],
  base: "/",
  build: {
    target: "es2020",
    cssCodeSplit: false,
    assetsInlineLimit: 0,
  },
  test: {
    include: ["src/**/*.test.ts", "src/**/*.test.tsx"],
  },
});
