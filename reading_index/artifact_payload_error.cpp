/*
 * Formats a payload error's fields as text, with both public forms going through one function that
 * renders a single slot. The display form fills the variant's template, while the debug form
 * ignores the template and lists the fields by name. The caller must pass the row matching the
 * error, as no kind is checked here.
 */
#include "reading_index/artifact_payload_error.h"

#include "core/debug_str.h"

namespace vokta {
namespace {

using Slot = PayloadErrorSlot;

std::string utf8_debug(const Utf8Error& u) {
  std::string s = "Utf8Error { valid_up_to: " + std::to_string(u.valid_up_to) + ", error_len: ";
  s += u.error_len ? "Some(" + std::to_string(*u.error_len) + ")" : std::string("None");
  return s + " }";
}

std::string render(const PayloadErrorFields& e, Slot slot, bool debug_form) {
  switch (slot) {
    case Slot::Text:
      return debug_form ? debug_str(e.text) : e.text;
    case Slot::Reading:
      return debug_form ? debug_str(e.reading) : e.reading;
    case Slot::Normalized:
      return debug_form ? debug_str(e.normalized) : e.normalized;
    case Slot::A:
      return std::to_string(e.a);
    case Slot::B:
      return std::to_string(e.b);
    // Magic bytes have only a debug form, whichever placeholder asks for them.
    case Slot::Magic:
      return debug_bytes(e.magic);
    case Slot::Utf8:
      return debug_form ? utf8_debug(e.utf8) : display(e.utf8);
    case Slot::Utf8Bytes:
      return debug_form ? "FromUtf8Error { bytes: " + debug_bytes(e.bytes) + ", error: " + utf8_debug(e.utf8) + " }"
                        : display(e.utf8);
  }
  return {};
}

}  // namespace

std::string display_payload_error(const PayloadErrorFields& e, const PayloadErrorVariant& variant) {
  std::string out;
  const PayloadErrorField* field = variant.fields.begin();
  // Fields are taken in placeholder order without a bounds check, so a row needs one per "{".
  // Rendered values are not rescanned, so braces inside them stay as they are.
  for (std::string_view rest = variant.text; !rest.empty();) {
    const auto open = rest.find('{');
    out += rest.substr(0, open);
    if (open == std::string_view::npos) break;
    const bool debug_form = rest.substr(open, 4) == "{:?}";
    out += render(e, (field++)->slot, debug_form);
    // For "a {:?} b", open is 2 and 6 bytes go, leaving " b".
    rest.remove_prefix(open + (debug_form ? 4 : 2));
  }
  return out;
}

std::string debug_payload_error(const PayloadErrorFields& e, const PayloadErrorVariant& variant) {
  std::string out = std::string(variant.name) + " { ";
  const char* sep = "";
  for (const PayloadErrorField& f : variant.fields) {
    out += sep;
    out += f.name;
    out += ": ";
    out += render(e, f.slot, true);
    sep = ", ";
  }
  return out + " }";
}

}  // namespace vokta
