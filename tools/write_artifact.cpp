// vokta-write-artifact: writes reading-index payloads for the tests (the module only reads
// them). Run with --help for the usage.
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/hostile_payloads.h"
#include "tests/support/payload_writer.h"

namespace {

// Goes to standard output for --help and to standard error after a failure.
constexpr std::string_view kUsage = R"(usage: vokta-write-artifact MODE [OPTIONS] IN OUT

Modes:
  indexed      Chinese indexed payload ("VOKTAZ01")
  indexed-ja   Japanese indexed payload ("VOKTAI01")
  binary-ja    Japanese binary payload ("VOKTAU01")
  yaml         Chinese YAML payload
  yaml-ja      Japanese YAML payload
  hostile      a crafted Chinese indexed payload named IN, for measuring what a
               hostile file costs a reader; --list names them
  hostile-ja   the same as a Japanese indexed payload

Options:
  --fst-version N   transducer section version 1, 2 or 3 (indexed modes; default 3)
  --view VIEW       pinyin view (default tone3). yaml: any text, written as given.
                    indexed: tone3 (word 1), no-tone (word 0) or a number, written
                    as the raw header word
  --reserved N      reserved header word (indexed-ja; default 0)
  --share-records   entries with equal reading lists share one record (indexed modes)

IN holds one entry per line: surface TAB reading1 TAB reading2 ... Lines end with LF.
Every line is an entry (an empty line is an empty surface without readings); only the
end of the file after the last LF starts none. Bytes are taken as they are: indexed
and binary payloads may carry any bytes, YAML payloads need UTF-8. Indexed payloads
list their entries sorted by surface and refuse a repeated surface; YAML and binary
payloads keep the order of IN.
)";

// One payload per line, name TAB description; the name is what the hostile modes take as IN.
void list_hostile() {
  for (const vokta::HostilePayload& p : vokta::hostile_payloads()) std::cout << p.name << "\t" << p.what << "\n";
}

// The parsed command line. Options are accepted with any mode, and those the mode has no use for
// are ignored. In the hostile modes `in` is a payload name, otherwise a file path.
struct Args {
  std::string mode;
  std::uint64_t fst_version = 3;
  std::string view = "tone3";
  std::uint32_t reserved = 0;
  bool share_records = false;
  std::string in, out;
};

// The whole text must be decimal digits: "12x" fails because parsing stops before the end, while
// an empty text, a sign or a value above 64 bits fails through ec or the end check.
std::uint64_t parse_number(std::string_view text) {
  std::uint64_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) {
    throw std::invalid_argument("not a number: " + std::string(text));
  }
  return v;
}

// Parsed in 64 bits first, so 4294967296 is refused instead of wrapping to 0.
std::uint32_t parse_word(std::string_view text) {
  const std::uint64_t v = parse_number(text);
  if (v > UINT32_MAX) throw std::invalid_argument("above 32 bits: " + std::string(text));
  return static_cast<std::uint32_t>(v);
}

// Options and positional arguments may be mixed in any order; a repeated option keeps its last
// value.
Args parse_args(int argc, char** argv) {
  Args a;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Advances the loop's own i, so the value is not read again as an argument. It is taken even
    // when it starts with "--". `arg` still names the option for the message.
    auto value = [&]() -> std::string_view {
      if (++i == argc) throw std::invalid_argument("missing value after " + std::string(arg));
      return argv[i];
    };
    // Only a leading "--" marks an option, so an argument such as "-x" counts as positional.
    if (arg == "--fst-version") a.fst_version = parse_number(value());
    else if (arg == "--view") a.view = value();
    else if (arg == "--reserved") a.reserved = parse_word(value());
    else if (arg == "--share-records") a.share_records = true;
    else if (arg.starts_with("--")) throw std::invalid_argument("unknown option " + std::string(arg));
    else positional.emplace_back(arg);
  }
  if (positional.size() != 3) throw std::invalid_argument("expected MODE IN OUT");
  a.mode = positional[0];
  a.in = positional[1];
  a.out = positional[2];
  return a;
}

std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw std::runtime_error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Gives one part more than there are separators, so the result is never empty: "a,,b" split at ','
// gives "a", "" and "b", and an empty text gives one empty part. The parts are views into `text`,
// which must outlive them.
std::vector<std::string_view> split(std::string_view text, char sep) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t i = text.find(sep);
    parts.push_back(text.substr(0, i));
    if (i == std::string_view::npos) return parts;
    text.remove_prefix(i + 1);
  }
}

// Copies the fields into strings, so the entries do not depend on `text` afterwards.
std::vector<vokta::PayloadEntry> parse_entries(std::string_view text) {
  std::vector<std::string_view> lines = split(text, '\n');
  // Drops one empty part at most: "a\n" gives one entry, "a\n\n" gives two, the second with an
  // empty surface, and an empty file gives none.
  if (lines.back().empty()) lines.pop_back();  // after the last LF
  std::vector<vokta::PayloadEntry> entries;
  for (const std::string_view line : lines) {
    // fields[0] exists even for an empty line, since split returns at least one part.
    const auto fields = split(line, '\t');
    entries.push_back({std::string(fields[0]), std::vector<std::string>(fields.begin() + 1, fields.end())});
  }
  return entries;
}

// Used for the indexed mode only; YAML takes the view text as it is, so a view name unknown here
// is an error only for indexed.
std::uint32_t view_word(const std::string& view) {
  if (view == "tone3") return 1;
  if (view == "no-tone") return 0;
  return parse_word(view);
}

// The mode is checked here, after IN has been read and parsed, so an unreadable IN is reported
// before an unknown mode.
std::string render(const Args& a, std::vector<vokta::PayloadEntry> entries) {
  if (a.mode == "yaml") return vokta::write_yaml_payload(entries, a.view);
  if (a.mode == "yaml-ja") return vokta::write_yaml_payload(entries, std::nullopt);
  if (a.mode == "binary-ja") {
    const auto bytes = vokta::write_binary_payload(entries);
    return std::string(bytes.begin(), bytes.end());
  }
  vokta::IndexedOptions o;
  o.fst_version = a.fst_version;
  o.share_records = a.share_records;
  if (a.mode == "indexed") {
    o.header_word = view_word(a.view);
  } else if (a.mode == "indexed-ja") {
    o.language = vokta::IndexedLanguage::Japanese;
    o.header_word = a.reserved;
  } else {
    throw std::invalid_argument("unknown mode " + a.mode);
  }
  const auto bytes = vokta::write_indexed_payload(std::move(entries), o);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

int main(int argc, char** argv) {
  // Help is recognised only as the sole argument and is handled before parse_args, which would
  // refuse "--help" as an unknown option.
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::cout << kUsage;
    return 0;
  }
  // Bad arguments, unreadable input and refused entries all arrive here as exceptions and end with
  // exit status 2.
  try {
    if (argc == 2 && std::string_view(argv[1]) == "--list") {
      list_hostile();
      return 0;
    }
    const Args a = parse_args(argc, argv);
    std::string payload;
    // No file is read in these modes: IN selects the payload by name.
    if (a.mode == "hostile" || a.mode == "hostile-ja") {
      auto bytes = vokta::hostile_payload(a.in);
      if (a.mode == "hostile-ja") bytes = vokta::as_japanese_indexed(std::move(bytes));
      payload.assign(bytes.begin(), bytes.end());
    } else {
      payload = render(a, parse_entries(read_file(a.in)));
    }
    // Opened only once the payload is complete, so an earlier failure leaves an existing OUT
    // untouched, and OUT may be the same file as IN.
    std::ofstream f(a.out, std::ios::binary | std::ios::trunc);
    // A failed open also makes the write fail. The flush brings out errors of buffered data, which
    // the destructor would drop silently.
    if (!(f << payload) || !f.flush()) throw std::runtime_error("cannot write " + a.out);
  } catch (const std::exception& e) {
    std::cerr << "vokta-write-artifact: " << e.what() << "\n" << kUsage;
    return 2;
  }
  return 0;
}
