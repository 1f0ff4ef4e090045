// The publish commands refuse a product that is not ready with "Ürün gönderime hazır değil: "
// followed by its gaps as the JSON list its readiness check stored. The text stays as the command
// gives it; a screen reads the gaps out of it to show them one by one.

const REFUSAL = "Ürün gönderime hazır değil";

export interface ReadinessRefusal {
  /** The text before the gaps, such as "Gönderim kuyruğuna alınamadı: Ürün gönderime hazır değil". */
  lead: string;
  reasons: string[];
}

/** The gaps of a refusal text, or null for any other text (or a refusal without gaps). */
export function readinessRefusal(text: string): ReadinessRefusal | null {
  const at = text.indexOf(`${REFUSAL}:`);
  if (at < 0) return null;
  let reasons: unknown;
  try {
    reasons = JSON.parse(text.slice(at + REFUSAL.length + 1));
  } catch {
    return null;
  }
  if (!Array.isArray(reasons) || reasons.length === 0) return null;
  if (!reasons.every((reason) => typeof reason === "string")) return null;
  return { lead: `${text.slice(0, at)}${REFUSAL}`, reasons };
}
