import { RefreshCw } from "lucide-react";
import { useState } from "react";
import { MessageLine } from "../../components/MessageLine";
import { BrandsPage } from "./BrandsPage";
import { CategoriesPage } from "./CategoriesPage";
import type { LocalCatalogPage, LocalCatalogScreenProps } from "./localCatalogFrame";
import type { BrandEdit, CategoryEdit } from "./localCatalogModel";
import { OptionsPage } from "./OptionsPage";
import "./local-catalog.css";

const HEADERS: Record<LocalCatalogPage, { title: string; line: string }> = {
  brands: {
    title: "Markalar",
    line: "Ürünlerde kullanılacak yerel marka ana verisini yönetin.",
  },
  categories: {
    title: "Kategoriler",
    line: "Ürünlerde kullanılacak yerel kategori ağacını yönetin.",
  },
  options: {
    title: "Seçenekler",
    line: "Varyant ve XML eşleştirme sözlüğünde kullanılacak seçenekleri yönetin.",
  },
};

/**
 * The local dictionary's three pages. One instance serves all three, so a row left in edit mode
 * on one page is still open on return to it; leaving for another view ends it.
 */
export function LocalCatalogScreen({ page, ...frame }: LocalCatalogScreenProps) {
  const [brandEdit, setBrandEdit] = useState<BrandEdit | null>(null);
  const [categoryEdit, setCategoryEdit] = useState<CategoryEdit | null>(null);
  const header = HEADERS[page];
  return (
    <section>
      <header className="topbar">
        <div>
          <h1>{header.title}</h1>
          <p>{header.line}</p>
        </div>
        <div className="topbar-actions">
          <button
            type="button"
            className="primary-action"
            onClick={() => void frame.refreshLocalCatalogs()}
          >
            <RefreshCw size={18} aria-hidden="true" />
            Yenile
          </button>
        </div>
      </header>
      <MessageLine notice={frame.localCatalogMessage} />
      {page === "brands" && <BrandsPage frame={frame} edit={brandEdit} setEdit={setBrandEdit} />}
      {page === "categories" && (
        <CategoriesPage frame={frame} edit={categoryEdit} setEdit={setCategoryEdit} />
      )}
      {page === "options" && <OptionsPage frame={frame} />}
    </section>
  );
}
