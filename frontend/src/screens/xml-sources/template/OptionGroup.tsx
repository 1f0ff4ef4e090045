import { Check, X } from "lucide-react";
import type { XmlOptionMatchItem } from "../../../lib/records/feedCatalog";
import { approveAllXmlOptions, approveXmlOption, rejectXmlOption } from "./catalogActions";
import {
  OPTION_VALUE_CHIPS,
  optionCounts,
  optionDecision,
  optionHeadLine,
  optionValueChip,
  suggestionsLine,
  variantsWithoutOptionValues,
} from "./catalogRowModel";
import { scoreBadgeClass, scoreClass, scoreClassText } from "./catalogSteps";
import { DecisionBox } from "./DecisionBox";
import type { TemplateState } from "./templateState";

interface OptionRowProps {
  option: XmlOptionMatchItem;
  approved: boolean;
  rejected: boolean;
}

function OptionRow({ option, approved, rejected }: OptionRowProps) {
  const state = rejected ? "rejected" : scoreClass(option.score);
  return (
    <div className={`catalog-step-row option ${state}`}>
      <div className="catalog-step-source">
        <div>
          <strong>{option.source_name}</strong>
          <span>{option.usage_count} kullanım</span>
        </div>
      </div>
      <div className="catalog-step-target">
        <span className={scoreBadgeClass(scoreClass(option.score))}>
          {scoreClassText(option.score)} {option.score}
        </span>
        <strong>{option.matched_label ?? "Yeni seçenek açılacak"}</strong>
        <span className="catalog-step-suggestions">{suggestionsLine(option.suggestions, false)}</span>
      </div>
      <div className="catalog-step-actions">
        <button
          type="button"
          className="small-action primary-small"
          disabled={approved}
          onClick={() => approveXmlOption(option.source_name)}
        >
          <Check size={15} aria-hidden="true" />
          {approved ? "Onaylandı" : "Onayla"}
        </button>
        <button
          type="button"
          className="small-action danger"
          disabled={rejected}
          onClick={() => rejectXmlOption(option.source_name)}
        >
          <X size={15} aria-hidden="true" />
          {rejected ? "Reddedildi" : "Reddet"}
        </button>
      </div>
      <div className="catalog-step-extra catalog-value-chips">
        {option.values.slice(0, OPTION_VALUE_CHIPS).map((value) => (
          <span key={value.source_value}>{optionValueChip(value)}</span>
        ))}
      </div>
    </div>
  );
}

/** The option names of the analysis: each approved (linked or created) or rejected. */
export function OptionGroup({ state }: { state: TemplateState }) {
  const options = state.xmlCatalogPreparation?.options ?? [];
  const confirmed = state.confirmedXmlOptionSources;
  const rejectedNames = state.rejectedXmlOptionSources;
  const counts = optionCounts(options, confirmed, rejectedNames);
  const decision = optionDecision(
    counts.waiting,
    options.length === 0 &&
      variantsWithoutOptionValues(state.analysis?.suggested_variant_mode ?? null, state.rows),
  );
  return (
    <section className="catalog-step-group" aria-label="Seçenek Eşleştirme">
      <div className="catalog-step-head">
        <div>
          <h4>Seçenek Eşleştirme</h4>
          <span>{optionHeadLine(counts)}</span>
        </div>
        <button
          type="button"
          className="small-action primary-small"
          disabled={counts.waiting === 0}
          onClick={approveAllXmlOptions}
        >
          Tümünü Onayla
        </button>
      </div>
      <DecisionBox
        waiting={decision.waiting}
        lines={decision.lines}
        figures={[
          ["Toplam", counts.total],
          ["Onaylı", counts.approved],
          ["Reddedildi", counts.rejected],
        ]}
      />
      {options.length === 0 ? (
        <div className="empty-row">XML içinde seçenek değeri bulunamadı.</div>
      ) : (
        <div className="catalog-step-rows">
          {options.map((option) => (
            <OptionRow
              key={option.source_name}
              option={option}
              approved={confirmed.includes(option.source_name)}
              rejected={option.rejected || rejectedNames.includes(option.source_name)}
            />
          ))}
        </div>
      )}
    </section>
  );
}
