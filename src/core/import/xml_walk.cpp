#include "core/import/xml_walk.h"

#include <fmt/format.h>
#include <libxml/dict.h>
#include <libxml/entities.h>
#include <libxml/parserInternals.h>

#include <mutex>
#include <new>
#include <system_error>

#include "core/import/xml_error_text.h"
#include "core/shared/ascii_case.h"

namespace kalvento::core::import {
namespace {

constexpr std::size_t kPieceBytes = 64 * 1024;
// Enough to hold any sensible XML declaration, which decides how the bytes are read.
constexpr std::size_t kHeadBytes = 1024;

std::string_view text_of(const xmlChar* text) { return reinterpret_cast<const char*>(text); }

bool is_name_start(unsigned char byte) {
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || byte == '_' ||
         byte == ':' || byte >= 0x80;
}

// An entity's replacement text that refers to another entity: the building block of an
// exponential expansion. Character references ("&#160;") are harmless.
bool names_another_entity(std::string_view content, bool parameter_entity) {
  for (std::size_t at = 0; at < content.size(); ++at) {
    const bool next_exists = at + 1 < content.size();
    if (content[at] == '&' && !(next_exists && content[at + 1] == '#')) return true;
    if (parameter_entity && content[at] == '%' && next_exists &&
        is_name_start(static_cast<unsigned char>(content[at + 1]))) {
      return true;
    }
  }
  return false;
}

// The encoding named by an XML declaration at the start of `head`, lower-cased; empty when none.
std::string declared_encoding(std::string_view head) {
  if (!head.starts_with("<?xml")) return {};
  const std::size_t end = head.find("?>");
  const std::string_view declaration = head.substr(0, end);
  std::size_t at = declaration.find("encoding");
  if (at == std::string_view::npos) return {};
  at = declaration.find_first_of("\"'", at);
  if (at == std::string_view::npos) return {};
  const std::size_t close = declaration.find(declaration[at], at + 1);
  if (close == std::string_view::npos) return {};
  return shared::ascii_lowercase(declaration.substr(at + 1, close - at - 1));
}

bool is_utf16(std::string_view head) {
  return head.starts_with("\xFE\xFF") || head.starts_with("\xFF\xFE") ||
         head.starts_with(std::string_view("\0<", 2)) ||
         head.starts_with(std::string_view("<\0", 2));
}

// libxml2's attribute values keep an ampersand that a reference produced as "&#38;", so that a
// tree builder can tell it from the start of a reference; here it is the text it stands for.
void decode_attribute_value(std::string_view raw, std::string& value) {
  value.clear();
  std::size_t at = 0;
  while (true) {
    const std::size_t escape = raw.find("&#38;", at);
    value.append(raw.substr(at, escape - at));
    if (escape == std::string_view::npos) return;
    value.push_back('&');
    at = escape + 5;
  }
}

}  // namespace

std::string XmlWalkError::message() const {
  return fmt::format("XML {}. satırda okunamadı: {}", line, detail);
}

XmlWalk::XmlWalk(FeedStream& stream, XmlEvents& events) : stream_(stream), events_(events) {
  static std::once_flag initialised;
  std::call_once(initialised, [] { xmlInitParser(); });
  // libxml2 copies the handler; it reports every event to this object.
  static const xmlSAXHandler handler = make_handler();
  xmlSAXHandler sax = handler;
  parser_ = xmlCreatePushParserCtxt(&sax, this, nullptr, 0, nullptr);
  if (parser_ == nullptr) throw std::bad_alloc();
  xmlCtxtUseOptions(parser_, XML_PARSE_NONET);
  buffer_.resize(kPieceBytes);
}

XmlWalk::~XmlWalk() { xmlFreeParserCtxt(parser_); }

bool XmlWalk::advance() {
  if (done_) return false;
  std::size_t count = 0;
  try {
    count = stream_.read(buffer_);
  } catch (const std::system_error& failure) {
    fail(failure.code().message());
    done_ = true;
    return false;
  }
  const std::string_view piece(buffer_.data(), count);
  if (input_ == Input::Undecided) {
    head_.append(piece);
    if (count > 0 && head_.size() < kHeadBytes) return true;
    std::string_view head = head_;
    if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
    const std::string encoding = declared_encoding(head);
    const bool declared =
        is_utf16(head) || (!encoding.empty() && encoding != "utf-8" && encoding != "utf8");
    input_ = declared ? Input::Declared : Input::CleanedUtf8;
    feed(declared ? std::string_view(head_) : head, count == 0 && !stream_.cut());
    head_.clear();
  } else if (count > 0 || !stream_.cut()) {
    feed(piece, count == 0);
  }
  // A stream cut at its cap is not terminated: the parser would call the cut an error.
  if (count == 0) done_ = true;
  return !done_;
}

void XmlWalk::feed(std::string_view bytes, bool last) {
  if (done_) return;
  if (input_ == Input::CleanedUtf8) bytes = cleaner_.clean(bytes, last);
  ending_ = last;
  // The decoders of a declared encoding report outside the parser's context, to the thread's
  // handlers (and by default to standard error): for the call, they report here.
  const xmlStructuredErrorFunc structured = xmlStructuredError;
  void* const structured_context = xmlStructuredErrorContext;
  const xmlGenericErrorFunc generic = xmlGenericError;
  void* const generic_context = xmlGenericErrorContext;
  xmlSetStructuredErrorFunc(this, on_error);
  xmlSetGenericErrorFunc(this, on_generic_error);
  const int result =
      xmlParseChunk(parser_, bytes.data(), static_cast<int>(bytes.size()), last ? 1 : 0);
  xmlSetStructuredErrorFunc(structured_context, structured);
  xmlSetGenericErrorFunc(generic_context, generic);
  if (result != 0 && !stopped_ && parser_->instate == XML_PARSER_EOF) fail(kUndecodableBytesText);
  if (error_ || stopped_ || parser_->instate == XML_PARSER_EOF) done_ = true;
}

void XmlWalk::stop() {
  if (stopped_) return;
  stopped_ = true;
  done_ = true;
  xmlStopParser(parser_);
}

void XmlWalk::fail(std::string detail) {
  if (!error_) error_ = XmlWalkError{current_line(), std::move(detail)};
}

bool XmlWalk::past_name_bound() {
  // Names reach the parser's dictionary before they are reported, so the walk ends at the first
  // one past the bound, before more can follow.
  if (xmlDictSize(parser_->dict) <= kMaxDistinctNames) return false;
  fail(fmt::format("{} farklı öğe, nitelik ve başvuru adından fazlası var", kMaxDistinctNames));
  stop();
  return true;
}

long XmlWalk::current_line() const { return parser_->input != nullptr ? parser_->input->line : 0; }

void XmlWalk::flush_text() {
  if (text_oversized_) {
    text_oversized_ = false;
    events_.oversized_text();
  } else if (!text_.empty()) {
    events_.text(text_);
  }
  text_.clear();
}

void XmlWalk::take_text(std::string_view piece) {
  if (!text_wanted_ || text_oversized_) return;
  if (text_.size() + piece.size() > kMaxFieldBytes) {
    text_oversized_ = true;
    // The run's bytes so far are let go, not only forgotten.
    std::string().swap(text_);
    return;
  }
  text_.append(piece);
}

void XmlWalk::on_start(void* context, const xmlChar* local, const xmlChar* prefix, const xmlChar*,
                       int namespace_count, const xmlChar** namespaces, int attribute_count,
                       int defaulted_count, const xmlChar** attributes) {
  auto& walk = *static_cast<XmlWalk*>(context);
  walk.flush_text();
  walk.root_seen_ = true;
  if (walk.depth_ == kMaxElementDepth) {
    walk.fail(fmt::format("öğeler {} düzeyden daha derin iç içe geçmiş", kMaxElementDepth));
    walk.stop();
    return;
  }
  if (walk.past_name_bound()) return;
  std::string_view name = text_of(local);
  if (prefix != nullptr) {
    walk.qualified_name_.assign(text_of(prefix)).append(":").append(name);
    name = walk.qualified_name_;
  }
  // Defaulted attributes come from a document type's declarations, not from the element.
  const int written = attribute_count - defaulted_count;
  walk.attributes_.resize(static_cast<std::size_t>(namespace_count + written));
  auto slot = walk.attributes_.begin();
  for (int i = 0; i < namespace_count; ++i, ++slot) {
    const xmlChar* declared_prefix = namespaces[2 * i];
    slot->name.assign("xmlns");
    if (declared_prefix != nullptr) slot->name.append(":").append(text_of(declared_prefix));
    const xmlChar* uri = namespaces[2 * i + 1];
    slot->value.assign(uri != nullptr ? text_of(uri) : std::string_view());
  }
  for (int i = 0; i < written; ++i, ++slot) {
    const xmlChar** attribute = attributes + 5 * i;
    slot->name.clear();
    if (attribute[1] != nullptr) slot->name.assign(text_of(attribute[1])).append(":");
    slot->name.append(text_of(attribute[0]));
    decode_attribute_value(std::string_view(reinterpret_cast<const char*>(attribute[3]),
                                            static_cast<std::size_t>(attribute[4] - attribute[3])),
                           slot->value);
  }
  // libxml2 reports "<a/>" as a start and an end; at the start its input still sits on the "/>".
  const xmlChar* rest = walk.parser_->input->cur;
  if (rest != nullptr && rest[0] == '/') {
    walk.swallow_end_ = true;
    walk.events_.empty_element(name, walk.attributes_);
  } else {
    ++walk.depth_;
    walk.events_.start_element(name, walk.attributes_);
  }
}

void XmlWalk::on_end(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
  auto& walk = *static_cast<XmlWalk*>(context);
  walk.flush_text();
  if (walk.swallow_end_) {
    walk.swallow_end_ = false;
    return;
  }
  --walk.depth_;
  walk.events_.end_element();
}

void XmlWalk::on_characters(void* context, const xmlChar* text, int length) {
  auto& walk = *static_cast<XmlWalk*>(context);
  walk.take_text(
      std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length)));
}

void XmlWalk::on_reference(void* context, const xmlChar* name) {
  auto& walk = *static_cast<XmlWalk*>(context);
  if (walk.past_name_bound()) return;
  walk.take_text("&");
  walk.take_text(text_of(name));
  walk.take_text(";");
}

// Every reference outside the document type resolves to one entity with no text of its own, so
// that libxml2 hands it back as written: to on_reference in text, as "&name;" in attributes.
// Inside the document type nothing resolves, so no declaration is ever expanded.
xmlEntityPtr XmlWalk::on_get_entity(void* context, const xmlChar* name) {
  auto& walk = *static_cast<XmlWalk*>(context);
  if (walk.parser_->inSubset != 0) return nullptr;
  walk.reference_name_.assign(text_of(name));
  static xmlChar no_text[] = "";
  xmlEntity& entity = walk.reference_entity_;
  entity = xmlEntity{};
  entity.type = XML_ENTITY_DECL;
  entity.name = reinterpret_cast<const xmlChar*>(walk.reference_name_.c_str());
  entity.content = no_text;
  entity.etype = XML_INTERNAL_GENERAL_ENTITY;
  entity.checked = 2;  // already checked, holds no "<"
  return &entity;
}

void XmlWalk::on_entity_declaration(void* context, const xmlChar*, int type, const xmlChar*,
                                    const xmlChar*, xmlChar* content) {
  auto& walk = *static_cast<XmlWalk*>(context);
  const bool internal =
      type == XML_INTERNAL_GENERAL_ENTITY || type == XML_INTERNAL_PARAMETER_ENTITY;
  const bool safe =
      internal && (content == nullptr ||
                   !names_another_entity(text_of(content), type == XML_INTERNAL_PARAMETER_ENTITY));
  if (safe) return;
  walk.fail("güvenli olmayan ENTITY tanımı");
  walk.stop();
}

void XmlWalk::on_error(void* context, xmlErrorPtr error) {
  auto& walk = *static_cast<XmlWalk*>(context);
  if (walk.stopped_ || error == nullptr || error->level != XML_ERR_FATAL) return;
  if (walk.error_) return;
  std::string detail = xml_error_text(*error);
  // At the end of its input the push parser calls every unfinished document "extra content at
  // the end of the document"; what happened is that the feed ended early.
  if (walk.ending_ && error->code == XML_ERR_DOCUMENT_END) {
    if (walk.parser_->nameNr > 0 && walk.parser_->name != nullptr) {
      detail = unfinished_element_text(text_of(walk.parser_->name));
    } else if (!walk.root_seen_) {
      detail = kEmptyDocumentText;
    }
  }
  // A decoder's error carries no line of its own.
  walk.error_ =
      XmlWalkError{error->line > 0 ? error->line : walk.current_line(), std::move(detail)};
}

void XmlWalk::on_generic_error(void*, const char*, ...) {}

xmlSAXHandler XmlWalk::make_handler() {
  xmlSAXHandler sax{};
  sax.initialized = XML_SAX2_MAGIC;
  sax.startElementNs = XmlWalk::on_start;
  sax.endElementNs = XmlWalk::on_end;
  sax.characters = XmlWalk::on_characters;
  sax.ignorableWhitespace = XmlWalk::on_characters;
  sax.cdataBlock = XmlWalk::on_characters;
  sax.reference = XmlWalk::on_reference;
  sax.getEntity = XmlWalk::on_get_entity;
  sax.entityDecl = XmlWalk::on_entity_declaration;
  sax.serror = XmlWalk::on_error;
  return sax;
}

}  // namespace kalvento::core::import
