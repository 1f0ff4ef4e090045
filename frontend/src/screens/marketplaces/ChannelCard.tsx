import type { Channel } from "./marketplaceOverview";

interface ChannelCardProps {
  channel: Channel;
  status: string;
  points: number;
  maximum: number;
  action: string;
  /** None: the channel comes later and its button is disabled. */
  onAction?: () => void;
}

/** One sales channel: its mark, state, modules and readiness, and the way into its management. */
export function ChannelCard({ channel, status, points, maximum, action, onAction }: ChannelCardProps) {
  const width = maximum > 0 ? Math.round((points / maximum) * 100) : 0;
  const statusTone = status === "Aktif" ? "ready" : onAction ? "warning" : "neutral";
  return (
    <article className="channel-card" role="listitem" aria-label={channel.name}>
      <div className="channel-head">
        <span className={`channel-mark channel-${channel.code}`}>
          {channel.mark}
        </span>
        <div>
          <div className="channel-title">
            <h3>{channel.name}</h3>
            <span className={`channel-status tone-${statusTone}`}>{status}</span>
          </div>
          <p>{channel.description}</p>
        </div>
      </div>
      <div className="channel-modules">
        {channel.modules.map((module) => (
          <span key={module}>{module}</span>
        ))}
      </div>
      <div className="channel-readiness">
        <span>Hazırlık</span>
        <strong>
          {points}/{maximum}
        </strong>
      </div>
      <div className="readiness-bar" aria-hidden="true">
        <span style={{ width: `${width}%` }} />
      </div>
      <button
        type="button"
        className={onAction ? "small-action primary-small" : "small-action neutral"}
        disabled={!onAction}
        onClick={onAction}
      >
        {action}
      </button>
    </article>
  );
}

