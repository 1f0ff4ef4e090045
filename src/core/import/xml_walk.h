#pragma once

#include <libxml/parser.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/import/feed_stream.h"
#include "core/import/utf8_cleaner.h"

namespace kalvento::core::import {

// Why a walk over a feed ended before the feed did: the line it had reached and what stopped it.
struct XmlWalkError {
  long line = 0;
  std::string detail;

  // "XML {line}. satırda okunamadı: {detail}"
  std::string message() const;
};

// The deepest nesting of elements a walk follows: far beyond any real feed, and small enough that
// what a walk keeps per open element stays small.
inline constexpr std::size_t kMaxElementDepth = 256;

// The most distinct names (of elements, attributes and references) a walk reads. The parser keeps
// every name it has seen for the rest of the document, and keeping gets slower the more there are;
// real feeds use a few hundred names, so a feed past this bound names its elements by their
// content.
inline constexpr std::size_t kMaxDistinctNames = 10'000;

// The longest text one field of a feed may hold (1 MiB): a longer run of text is not kept.
inline constexpr std::size_t kMaxFieldBytes = 1024 * 1024;

struct XmlAttribute {
  std::string name;   // qualified name as written
  std::string value;  // as the parser reads it: see XmlWalk
};

// What a walk reports, in document order.
class XmlEvents {
 public:
  virtual ~XmlEvents() = default;
  virtual void start_element(std::string_view name, std::span<const XmlAttribute> attributes) = 0;
  // A self-closing element: reported once, with no end of its own.
  virtual void empty_element(std::string_view name, std::span<const XmlAttribute> attributes) = 0;
  virtual void end_element() = 0;
  // One run of character data between two tags: plain text, CDATA sections and references
  // joined, as written around comments and processing instructions.
  virtual void text(std::string_view text) = 0;
  // A run of character data longer than kMaxFieldBytes, reported in place of `text`; its bytes
  // are dropped as they arrive.
  virtual void oversized_text() {}
};

// One hardened, streaming pass over a feed with libxml2's SAX parser.
//
// - Nothing is loaded from disk or network: no DTD, no external entity, no XInclude. A document
//   type that declares an external entity, or an entity whose text names another entity (the
//   makings of an expansion bomb), ends the walk at once as an error.
// - Character references and the five predefined entities are resolved, in text and attribute
//   values alike; any other reference, declared or not, stays as written ("&nbsp;").
// - A declared encoding other than UTF-8 (ISO-8859-9, windows-1254) is decoded by the parser.
//   Otherwise the bytes are read as UTF-8 with a leading byte-order mark skipped and every
//   sequence the parser would refuse replaced by U+FFFD (see Utf8Cleaner).
// - A stream cut at its cap ends the walk as the document's end would, without an error.
// - An element nested deeper than kMaxElementDepth, or a name past kMaxDistinctNames, ends the
//   walk as an error.
// - Element and attribute names keep their prefix; namespace declarations are reported as the
//   attributes "xmlns" and "xmlns:{prefix}".
class XmlWalk {
 public:
  XmlWalk(FeedStream& stream, XmlEvents& events);
  ~XmlWalk();
  XmlWalk(const XmlWalk&) = delete;
  XmlWalk& operator=(const XmlWalk&) = delete;

  // Parses the next piece of the feed, reporting its events; false once the walk is over.
  bool advance();
  // Ends the walk; callable from inside an event.
  void stop();
  // Whether `text` events are wanted; when not, character data is skipped unbuffered.
  void want_text(bool wanted) { text_wanted_ = wanted; }

  // Set when the walk ended because the document could not be read further.
  const std::optional<XmlWalkError>& error() const { return error_; }

 private:
  enum class Input { Undecided, CleanedUtf8, Declared };

  static xmlSAXHandler make_handler();
  static void on_start(void* walk, const xmlChar* local, const xmlChar* prefix, const xmlChar*,
                       int namespace_count, const xmlChar** namespaces, int attribute_count,
                       int defaulted_count, const xmlChar** attributes);
  static void on_end(void* walk, const xmlChar*, const xmlChar*, const xmlChar*);
  static void on_characters(void* walk, const xmlChar* text, int length);
  static void on_reference(void* walk, const xmlChar* name);
  static xmlEntityPtr on_get_entity(void* walk, const xmlChar* name);
  static void on_entity_declaration(void* walk, const xmlChar* name, int type, const xmlChar*,
                                    const xmlChar*, xmlChar* content);
  static void on_error(void* walk, xmlErrorPtr error);
  static void on_generic_error(void* walk, const char* format, ...);

  void feed(std::string_view bytes, bool last);
  void flush_text();
  // Adds a piece of character data to the current run, unless text is not wanted or the run is
  // already too long.
  void take_text(std::string_view piece);
  void fail(std::string detail);
  // Ends the walk as an error once the parser has seen more than kMaxDistinctNames names.
  bool past_name_bound();
  long current_line() const;

  FeedStream& stream_;
  XmlEvents& events_;
  xmlParserCtxtPtr parser_ = nullptr;
  Utf8Cleaner cleaner_;
  Input input_ = Input::Undecided;
  std::string head_;  // the first bytes, held until the input kind is known
  std::vector<char> buffer_;
  bool done_ = false;
  bool stopped_ = false;
  bool ending_ = false;     // the parser is reading the last piece
  bool root_seen_ = false;  // an element has started
  std::optional<XmlWalkError> error_;

  bool text_wanted_ = true;
  std::string text_;
  bool text_oversized_ = false;
  std::size_t depth_ = 0;  // open elements
  bool swallow_end_ = false;
  std::string qualified_name_;
  std::vector<XmlAttribute> attributes_;
  // The one entity every reference resolves to: it reports the reference as written.
  xmlEntity reference_entity_{};
  std::string reference_name_;
};

}  // namespace kalvento::core::import
