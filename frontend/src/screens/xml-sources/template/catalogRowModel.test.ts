import { describe, expect, it } from "vitest";
import { optionDecision, variantsWithoutOptionValues } from "./catalogRowModel";

const row = (target_field: string, source_field_path = "", default_value = "") => ({
  target_field,
  source_field_path,
  default_value,
});

describe("the options step without options", () => {
  it.each([
    ["nested", [row("name", "/U/Urun/Ad"), row("option_1_name", "/U/Urun/V/Renk")], true],
    ["grouped_rows", [row("option_2_value")], true],
    ["auto", [row("sku", "/U/Urun/Sku")], true],
    ["nested", [row("option_1_value", "/U/Urun/V/Renk")], false],
    ["grouped_rows", [row("option_3_value", "", "Standart")], false],
    ["single", [row("name", "/U/Urun/Ad")], false],
    [null, [], false],
  ] as const)("variant mode %s with %j: unmapped variants %s", (mode, rows, unmapped) => {
    expect(variantsWithoutOptionValues(mode, rows)).toBe(unmapped);
  });

  it("asks for the option values to be mapped instead of reading as done", () => {
    const warning = optionDecision(0, true);
    expect(warning.waiting).toBe(true);
    expect(warning.lines[0]).toBe("Varyantlar var, seçenek değeri eşleştirilmedi");
    expect(warning.lines[1]).toContain("“Seçenek 1”, “Seçenek 2” hedeflerine bağlayın");
    expect(optionDecision(0, false)).toEqual({
      waiting: false,
      lines: [
        "Tüm seçenek kararları tamam",
        "Bu XML kaynağındaki seçeneklerin tamamı onaylandı veya bilinçli olarak reddedildi.",
      ],
    });
    expect(optionDecision(2, false).lines[0]).toBe("2 seçenek kararı bekliyor");
  });
});
