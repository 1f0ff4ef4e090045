interface DecisionBoxProps {
  /** Decisions wait: the box asks for action; otherwise it reads as ready. */
  waiting: boolean;
  lines: [string, string];
  figures: ReadonlyArray<[string, number]>;
}

/** What a catalog step still needs from the user, with its three figures. */
export function DecisionBox({ waiting, lines, figures }: DecisionBoxProps) {
  return (
    <div className={waiting ? "catalog-decision-box waiting" : "catalog-decision-box ready"}>
      <div>
        <strong>{lines[0]}</strong>
        <span>{lines[1]}</span>
      </div>
      <dl>
        {figures.map(([label, value]) => (
          <div key={label}>
            <dt>{label}</dt>
            <dd>{value}</dd>
          </div>
        ))}
      </dl>
    </div>
  );
}
