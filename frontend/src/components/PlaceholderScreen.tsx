/** A panel standing in for content that is not in this build yet. */
export function PlaceholderPanel({ title }: { title: string }) {
  return (
    <div className="panel">
      <h2>{title}</h2>
      <p className="muted-text">Bu bölüm henüz hazır değil.</p>
    </div>
  );
}

/** The frame of a screen whose content is not in this build yet: its header and an empty panel. */
export function PlaceholderScreen({ title }: { title: string }) {
  return (
    <section>
      <header className="topbar">
        <div>
          <h1>{title}</h1>
        </div>
      </header>
      <PlaceholderPanel title={title} />
    </section>
  );
}
