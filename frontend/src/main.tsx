import { StrictMode, useEffect, useState } from "react";
import { createRoot } from "react-dom/client";
import { invokeCommand } from "./lib/ipc";
import "./styles.css";

function App() {
  const [health, setHealth] = useState<string>("…");
  useEffect(() => {
    invokeCommand("health_check")
      .then((answer) => setHealth(JSON.stringify(answer)))
      .catch((error: unknown) => setHealth(String(error)));
  }, []);
  return (
    <main className="placeholder">
      <img src="/kalvento-icon.png" alt="" width={64} height={64} />
      <h1>Kalvento Desktop</h1>
      <p>
        Durum: <code data-testid="health">{health}</code>
      </p>
    </main>
  );
}

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
