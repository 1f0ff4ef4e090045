import "./progress-card.css";

interface ProgressCardProps {
  title: string;
  text: string;
}

/** A long step under way: a spinner, what runs, and a track without a value, read out politely. */
export function ProgressCard({ title, text }: ProgressCardProps) {
  return (
    <div className="progress-card" role="status" aria-live="polite">
      <span className="progress-spinner" aria-hidden="true" />
      <div>
        <strong>{title}</strong>
        <span>{text}</span>
        <div className="progress-track" aria-hidden="true">
          <span />
        </div>
      </div>
    </div>
  );
}
