import { Component, type ErrorInfo, type ReactNode } from "react";

interface State {
  error: Error | null;
}

/** Replaces the whole window by a reload screen when rendering any part of the page throws. */
export class ScreenErrorBoundary extends Component<{ children: ReactNode }, State> {
  state: State = { error: null };

  static getDerivedStateFromError(error: unknown): State {
    return { error: error instanceof Error ? error : new Error(String(error)) };
  }

  componentDidCatch(error: unknown, info: ErrorInfo) {
    console.error("Kalvento ekran hatası", error, info.componentStack);
  }

  render() {
    const { error } = this.state;
    if (!error) return this.props.children;
    return (
      <main className="app-error-screen">
        <section className="app-error-panel" role="alert">
          <h1>Kalvento ekranı yüklenemedi</h1>
          <p>
            Profil değişimi sırasında beklenmeyen bir ekran hatası oluştu. Uygulamayı yenileyip aynı
            profille tekrar açmayı deneyin.
          </p>
          <pre>
            <code>{error.message}</code>
          </pre>
          <button type="button" onClick={() => window.location.reload()}>
            Yeniden yükle
          </button>
        </section>
      </main>
    );
  }
}
