import { describe, expect, it } from "vitest";
import { readinessRefusal } from "./readinessRefusal";

describe("a publish refusal's gaps", () => {
  it.each([
    [
      'Ürün gönderime hazır değil: ["Zorunlu attribute eşleşmesi eksik: Beden.","Ürün görseli eksik."]',
      { lead: "Ürün gönderime hazır değil", reasons: ["Zorunlu attribute eşleşmesi eksik: Beden.", "Ürün görseli eksik."] },
    ],
    [
      'Gönderim kuyruğuna alınamadı: Ürün gönderime hazır değil: ["Kaynak marka eşleşmesi eksik."]',
      {
        lead: "Gönderim kuyruğuna alınamadı: Ürün gönderime hazır değil",
        reasons: ["Kaynak marka eşleşmesi eksik."],
      },
    ],
    ["Ürün gönderime hazır değil: []", null],
    ["Ürün gönderime hazır değil: [1, 2]", null],
    ["Ürün gönderime hazır değil: [\"yarım", null],
    ["Önce ürün hazırlık kontrolü çalıştırılmalı.", null],
  ])("%s", (text, refusal) => {
    expect(readinessRefusal(text)).toEqual(refusal);
  });
});
