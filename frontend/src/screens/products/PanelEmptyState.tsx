/** What a panel shows instead of its content: a short title and what to do about it. */
export function PanelEmptyState({ title, text }: { title: string; text: string }) {
  return (
    <div className="empty-row product-empty-state">
      <strong>{title}</strong>
      <span>{text}</span>
    </div>
  );
}
