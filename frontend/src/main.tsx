import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "./styles/tokens.css";
import "./styles/themes.css";
import "./styles/frame.css";
import "./styles/components.css";
// Screens bring their own sheets with them; the rules below must follow every one of them.
import { AppShell } from "./shell/AppShell";
import { ScreenErrorBoundary } from "./shell/ScreenErrorBoundary";
import "./styles/breakpoints.css";
import "./styles/overlay.css";

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <ScreenErrorBoundary>
      <AppShell />
    </ScreenErrorBoundary>
  </StrictMode>,
);
