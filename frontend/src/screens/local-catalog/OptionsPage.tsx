import { Save } from "lucide-react";
import type { FormEvent } from "react";
import type { LocalOptionDto, LocalOptionValueDto } from "../../lib/records/catalog";
import type { LocalCatalogFrame } from "./localCatalogFrame";
import { optionValueChips, shownOptionId } from "./localCatalogModel";

function onSubmit(handler: () => Promise<void>) {
  return (event: FormEvent) => {
    event.preventDefault();
    void handler();
  };
}

function OptionCard({ option, values }: { option: LocalOptionDto; values: LocalOptionValueDto[] }) {
  const chips = optionValueChips(values, option.id);
  return (
    <article className="local-option-card">
      <div className="local-option-card-header">
        <strong>{option.name}</strong>
        <span>{`${option.value_count} değer`}</span>
      </div>
      {chips.length > 0 && (
        <ul className="local-option-chips">
          {chips.map((value) => (
            <li key={value.id}>{value.value}</li>
          ))}
        </ul>
      )}
    </article>
  );
}

export function OptionsPage({ frame }: { frame: LocalCatalogFrame }) {
  const options = frame.localOptions;
  const saving = frame.isSavingLocalCatalog;
  return (
    <>
      <div className="local-option-form-area">
        <section className="panel">
          <div className="panel-header compact">
            <h2>Seçenek Sözlüğü</h2>
          </div>
          <form className="form-panel" onSubmit={onSubmit(frame.handleSaveLocalOption)}>
            <label>
              Seçenek adı
              <input
                required
                placeholder="Örn. Renk, Beden, Boy"
                value={frame.localOptionName}
                onChange={(event) => frame.setLocalOptionName(event.target.value)}
              />
            </label>
            <button type="submit" className="primary-action form-action" disabled={saving}>
              <Save size={17} aria-hidden="true" />
              Seçenek Kaydet
            </button>
          </form>
          <form
            className="form-panel local-option-value-form"
            onSubmit={onSubmit(frame.handleSaveLocalOptionValue)}
          >
            <label>
              Seçenek
              <select
                required
                value={shownOptionId(frame.localOptionValueOptionId, options)}
                onChange={(event) => frame.setLocalOptionValueOptionId(event.target.value)}
              >
                {options.length === 0 ? (
                  <option value="">Seçenek yok</option>
                ) : (
                  options.map((option) => (
                    <option key={option.id} value={option.id}>
                      {option.name}
                    </option>
                  ))
                )}
              </select>
            </label>
            <label>
              Değer
              <input
                required
                placeholder="Örn. Siyah, M, 42"
                value={frame.localOptionValueName}
                onChange={(event) => frame.setLocalOptionValueName(event.target.value)}
              />
            </label>
            <button
              type="submit"
              className="primary-action form-action"
              disabled={saving || options.length === 0}
            >
              <Save size={17} aria-hidden="true" />
              Değer Kaydet
            </button>
          </form>
        </section>
      </div>
      <section className="panel local-option-list-panel">
        <div className="panel-header compact">
          <h2>Seçenekler ve Değerler</h2>
        </div>
        {options.length === 0 ? (
          <div className="empty-row">Henüz seçenek yok.</div>
        ) : (
          <div className="local-option-cards">
            {options.map((option) => (
              <OptionCard key={option.id} option={option} values={frame.localOptionValues} />
            ))}
          </div>
        )}
      </section>
    </>
  );
}
