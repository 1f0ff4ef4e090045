// The fixed choices of the product forms: [value sent, text shown].

export type Choices = ReadonlyArray<readonly [string, string]>;

export const CURRENCY_CHOICES: Choices = [
  ["TRY", "TL"],
  ["USD", "USD"],
  ["EUR", "EUR"],
];

export const STATUS_CHOICES: Choices = [
  ["active", "Aktif"],
  ["passive", "Pasif"],
];

/** A stored product or variant status in words; a word of no choice is shown as it is. */
export function statusLabel(status: string): string {
  return STATUS_CHOICES.find(([value]) => value === status)?.[1] ?? status;
}

export const CARGO_PAYMENT_CHOICES: Choices = [
  ["", "Seçilmedi"],
  ["seller_pays", "Satıcı öder"],
  ["buyer_pays", "Alıcı öder"],
  ["marketplace", "Pazaryeri anlaşmalı"],
];

export const CONDITION_CHOICES: Choices = [
  ["", "Seçilmedi"],
  ["Yeni", "Yeni"],
  ["Yenilenmiş", "Yenilenmiş"],
  ["İkinci El", "İkinci El"],
];
