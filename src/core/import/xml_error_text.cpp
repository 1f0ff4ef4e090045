/*
 * Turns a libxml2 error into a short Turkish sentence for the user, chosen by the error code
 * alone. Codes that mean the same to a feed's owner share a sentence, and a few sentences also
 * quote the names libxml2 stored with the error. Nothing is kept between calls, and the result is
 * a string of its own that does not depend on the error's lifetime.
 */
#include "core/import/xml_error_text.h"

#include <fmt/format.h>

namespace kalvento::core::import {
namespace {

// libxml2 leaves str1 and str2 null when an error carries no names, and a string_view must not be
// built from a null pointer.
std::string_view text_or_empty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

// Also used for XML_ERR_TAG_NOT_FINISHED below, so an unclosed element reads the same whichever
// way it is found.
std::string unfinished_element_text(std::string_view tag) {
  return fmt::format("'{}' öğesi kapanmadan belge bitti", tag);
}

std::string xml_error_text(const xmlError& error) {
  const std::string_view first = text_or_empty(error.str1);
  const std::string_view second = text_or_empty(error.str2);
  switch (error.code) {
    case XML_ERR_DOCUMENT_EMPTY:
      return kEmptyDocumentText;
    case XML_ERR_DOCUMENT_END:
    case XML_ERR_EXTRA_CONTENT:
      return "kök öğe bittikten sonra fazladan içerik var";
    case XML_ERR_TAG_NAME_MISMATCH:
      // libxml2 gives the open element first and the closing tag second: "<fiyat>10</stok>" reads
      // as 'fiyat' closed by 'stok'.
      return fmt::format("'{}' öğesi '{}' etiketiyle kapatılmış", first, second);
    case XML_ERR_TAG_NOT_FINISHED:
      return unfinished_element_text(first);
    case XML_ERR_NOT_WELL_BALANCED:
      return "öğeler düzgün iç içe geçmemiş";
    case XML_ERR_GT_REQUIRED:
      return "bir etiket '>' ile kapanmıyor";
    case XML_ERR_LTSLASH_REQUIRED:
      return "bir kapanış etiketi '</' ile başlamıyor";
    // Raised, for example, by "Masa & Sandalye", where a space follows the '&' instead of a name.
    case XML_ERR_NAME_REQUIRED:
      return "'<' veya '&' işaretinden sonra bir ad bekleniyordu; metin içindeki '<' yerine "
             "'&lt;', '&' yerine '&amp;' yazılmalı";
    // Here a name did follow the '&': in "Masa&Sandalye" the parser reads "Sandalye" as an entity
    // name and then misses the ';'.
    case XML_ERR_ENTITYREF_SEMICOL_MISSING:
      return "'&' ile başlayan bir başvuru ';' ile bitmiyor; metin içindeki '&' yerine '&amp;' "
             "yazılmalı";
    case XML_ERR_LT_IN_ATTRIBUTE:
      return "bir öznitelik değerinde '<' işareti var";
    case XML_ERR_ATTRIBUTE_WITHOUT_VALUE:
      return "bir özniteliğin değeri yok";
    case XML_ERR_ATTRIBUTE_NOT_STARTED:
      return "bir öznitelik değeri tırnakla başlamıyor";
    case XML_ERR_ATTRIBUTE_NOT_FINISHED:
      return "bir öznitelik değeri kapanmamış";
    case XML_ERR_ATTRIBUTE_REDEFINED:
      return fmt::format("'{}' özniteliği bir öğede iki kez yazılmış", first);
    case XML_ERR_STRING_NOT_STARTED:
    case XML_ERR_STRING_NOT_CLOSED:
      return "tırnak içindeki bir değer kapanmamış";
    case XML_ERR_SPACE_REQUIRED:
      return "gereken bir boşluk eksik";
    case XML_ERR_INVALID_CHAR:
    case XML_ERR_INVALID_CHARREF:
    case XML_ERR_INVALID_DEC_CHARREF:
    case XML_ERR_INVALID_HEX_CHARREF:
      return "XML'de izin verilmeyen bir karakter var";
    // These codes are about bytes that do not fit the encoding; the group after them is about an
    // encoding that the parser cannot handle at all.
    case XML_ERR_INVALID_ENCODING:
    case XML_I18N_CONV_FAILED:
      return kUndecodableBytesText;
    case XML_ERR_UNSUPPORTED_ENCODING:
    case XML_ERR_UNKNOWN_ENCODING:
    case XML_I18N_NO_HANDLER:
    case XML_I18N_NO_NAME:
      return "belgenin bildirdiği karakter kodlaması desteklenmiyor";
    case XML_ERR_COMMENT_NOT_FINISHED:
      return "bir yorum ('<!--') kapanmamış";
    case XML_ERR_HYPHEN_IN_COMMENT:
      return "bir yorumun içinde '--' var";
    case XML_ERR_CDATA_NOT_FINISHED:
      return "bir CDATA bölümü kapanmamış";
    case XML_ERR_PI_NOT_FINISHED:
    case XML_ERR_PI_NOT_STARTED:
      return "bir işleme talimatı ('<?') hatalı veya kapanmamış";
    case XML_ERR_RESERVED_XML_NAME:
      return "XML bildirimi ('<?xml') yalnızca belgenin en başında olabilir";
    case XML_ERR_XMLDECL_NOT_STARTED:
    case XML_ERR_XMLDECL_NOT_FINISHED:
    case XML_ERR_VERSION_MISSING:
      return "belgenin başındaki XML bildirimi ('<?xml … ?>') hatalı";
    case XML_ERR_DOCTYPE_NOT_FINISHED:
      return "DOCTYPE bildirimi kapanmamış";
    case XML_ERR_NAME_TOO_LONG:
      return "bir öğe veya öznitelik adı okunabilecek uzunluğu aşıyor";
    case XML_ERR_INTERNAL_ERROR:
      // The parser's limit on one unbroken piece of markup ("Huge input lookup").
      return "belgede okunabilecek uzunluğu aşan, bölünmeden yazılmış bir parça var (bir etiket, "
             "öznitelik veya yorum)";
    // The code is a plain int in xmlError, so the compiler does not point out a code without a
    // case. Such codes end here, and the number keeps them distinguishable.
    default:
      return fmt::format("XML yapısı bozuk (ayrıştırıcı hata kodu {})", error.code);
  }
}

}  // namespace kalvento::core::import
