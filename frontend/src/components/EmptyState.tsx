import "./empty-state.css";

/** What a panel shows instead of its content: a short title and what to do about it. */
export function EmptyState({ title, text }: { title: string; text: string }) {
  return (
    <div className="empty-row empty-state">
      <strong>{title}</strong>
      <span>{text}</span>
    </div>
  );
}
