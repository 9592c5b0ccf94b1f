#include "report/text/ReportText.h"

#include <array>
#include <limits>
#include <new>
#include <optional>
#include <utility>
#include <vector>

namespace report {

namespace {

// ReplaceAll, unless its result would be more than `maxSize` bytes: then false, with `text` as it
// was. Counting the matches first gives the result's size before it is built, and lets it be
// allocated once: growing it would copy hundreds of megabytes again.
bool ReplaceAllWithin(std::string& text, std::string_view what, std::string_view with, std::size_t maxSize) {
  const std::size_t first = what.empty() ? std::string::npos : text.find(what);
  if (first == std::string::npos) return text.size() <= maxSize;

  std::size_t count = 0;
  for (std::size_t at = first; at != std::string::npos; at = text.find(what, at + what.size())) ++count;
  const std::size_t kept = text.size() - count * what.size();
  if (kept > maxSize || (!with.empty() && count > (maxSize - kept) / with.size())) return false;

  // Build into a new string: replacing in place would move the tail once per match,
  // which is quadratic for a page holding a million entries.
  std::string result;
  result.reserve(kept + count * with.size());
  std::size_t from = 0;
  std::size_t match = first;
  while (match != std::string::npos) {
    result.append(text, from, match - from);
    result.append(with);
    from = match + what.size();
    match = text.find(what, from);
  }
  result.append(text, from, std::string::npos);
  text = std::move(result);
  return true;
}

}  // namespace

void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
  // A result longer than a string can be is more than any memory holds.
  if (!ReplaceAllWithin(text, what, with, text.max_size())) throw std::bad_alloc();
}

namespace {

// The placeholders in the order they are filled (kReportFillOrder). The order matters: text
// inserted for an earlier placeholder is searched by the later ones.
constexpr std::array<std::pair<std::string_view, Field>, kFieldCount> kPlaceholders = [] {
  std::array<std::pair<std::string_view, Field>, kFieldCount> placeholders{};
  for (std::size_t i = 0; i < placeholders.size(); ++i)
    placeholders[i] = {kFields[kReportFillOrder[i]].placeholder, kReportFillOrder[i]};
  return placeholders;
}();

// The copy filled one placeholder after another, each replacement searching the values put in
// before it, as long as the copy stays within `maxSize`: false as soon as a replacement would
// make it more.
bool FillOneByOneWithin(std::string_view entryTemplate, const EntryView& entry, std::size_t maxSize,
                        std::string& copy) {
  if (entryTemplate.size() > maxSize) return false;
  copy.assign(entryTemplate);
  for (const auto& [placeholder, field] : kPlaceholders) {
    if (!ReplaceAllWithin(copy, placeholder, entry[field], maxSize)) return false;
  }
  return true;
}

// `size` + `count` * `each`, or SIZE_MAX when that is more than a size can be. Checked without
// a division: this runs for every value of every row.
std::size_t AddTimes(std::size_t size, std::size_t count, std::size_t each) {
  std::size_t sum = 0;
  if (__builtin_mul_overflow(count, each, &sum) || __builtin_add_overflow(size, sum, &sum))
    return std::numeric_limits<std::size_t>::max();
  return sum;
}

// Whether no later placeholder can ever match across this value once it is inserted. Every
// placeholder is "#", upper-case letters, "#": a match touching a value without "#" begins and
// ends outside it, so the whole value lies among the match's letters, which a value with any
// byte other than an upper-case letter cannot. An empty value is not inert: the texts on both
// sides of it meet (the plan below knows where that is harmless).
bool IsInert(std::string_view value) {
  bool otherByte = false;
  for (const char c : value) {
    if (c == '#') return false;
    if (c < 'A' || c > 'Z') otherByte = true;
  }
  return otherByte;
}

// The entry template cut once at the places where the replacements, in their order, find their
// placeholders while every inserted value is inert: then a later placeholder can only match
// within the template's own text between two values. So it can too with an empty value whose
// neighbours cannot both belong to a placeholder (no match reaches across it, and a search
// that goes on past it finds what it finds in the text after it alone). Filling a row is then
// one pass of appends instead of seven searches of the whole copy, which counts with a
// million rows.
class EntryPlan {
 public:
  bool IsFor(std::string_view entryTemplate) const { return m_made && m_template == entryTemplate; }

  void Make(std::string_view entryTemplate) {
    m_template.assign(entryTemplate);
    m_made = true;
    m_parts.assign(1, Part{m_template, -1});
    for (const auto& [placeholder, field] : kPlaceholders) {
      std::vector<Part> cut;
      for (const Part& part : m_parts) {
        if (part.field >= 0) {
          cut.push_back(part);
          continue;
        }
        // As ReplaceAll finds them: left to right, resuming after each match.
        std::size_t from = 0;
        for (std::size_t at = part.text.find(placeholder); at != std::string_view::npos;
             at = part.text.find(placeholder, from)) {
          cut.push_back(Part{part.text.substr(from, at - from), -1});
          cut.push_back(Part{{}, field});
          from = at + placeholder.size();
        }
        cut.push_back(Part{part.text.substr(from), -1});
      }
      m_parts = std::move(cut);
    }
    std::erase_if(m_parts, [](const Part& part) { return part.field < 0 && part.text.empty(); });
    m_textBytes = 0;
    m_uses.fill(0);
    m_emptyJoins.fill(false);
    for (std::size_t i = 0; i < m_parts.size(); ++i) {
      const Part& part = m_parts[i];
      if (part.field < 0) {
        m_textBytes += part.text.size();
        continue;
      }
      ++m_uses[static_cast<std::size_t>(part.field)];
      // An empty value lets the texts on both sides meet: a later placeholder could then match
      // across it, unless a byte beside it can be in no placeholder. A value beside it may
      // itself be empty, so it counts as such a byte.
      const bool left = i > 0 && MayBeInPlaceholder(m_parts[i - 1], true);
      const bool right = i + 1 < m_parts.size() && MayBeInPlaceholder(m_parts[i + 1], false);
      if (left && right) m_emptyJoins[static_cast<std::size_t>(part.field)] = true;
    }
  }

  // The size of the copy of `entry` when every value that goes in is inert (SIZE_MAX for one
  // that no memory holds); nothing otherwise.
  std::optional<std::size_t> InertSize(const EntryView& entry) const {
    std::size_t size = m_textBytes;
    for (std::size_t field = 0; field < entry.size(); ++field) {
      if (m_uses[field] == 0) continue;
      const std::string_view value = entry[field];
      if (value.empty() ? m_emptyJoins[field] : !IsInert(value)) return std::nullopt;
      size = AddTimes(size, m_uses[field], value.size());
    }
    return size;
  }

  // Appends the copy of an entry whose values are all inert.
  void AppendInert(const EntryView& entry, std::string& out) const {
    for (const Part& part : m_parts) out += part.field < 0 ? part.text : entry[static_cast<std::size_t>(part.field)];
  }

 private:
  struct Part {
    std::string_view text;  // into m_template, for a piece of the template's own text
    int field;              // the field whose value goes here, or -1 for text
  };

  // Whether the part's last (or first) byte may be part of a placeholder: "#", an upper-case
  // letter, or any byte of a value.
  static bool MayBeInPlaceholder(const Part& part, bool last) {
    if (part.field >= 0) return true;
    const char c = last ? part.text.back() : part.text.front();
    return c == '#' || (c >= 'A' && c <= 'Z');
  }

  bool m_made = false;
  std::string m_template;
  std::vector<Part> m_parts;
  std::size_t m_textBytes = 0;
  std::array<std::size_t, kFieldCount> m_uses{};
  // Per field: whether an empty value there may let a later placeholder match across it.
  std::array<bool, kFieldCount> m_emptyJoins{};
};

// The plan of the template a report fills once per row: it is cut once, and cut again only
// when another template comes.
const EntryPlan& PlanFor(std::string_view entryTemplate) {
  thread_local EntryPlan plan;
  if (!plan.IsFor(entryTemplate)) plan.Make(entryTemplate);
  return plan;
}

// The copies of one entry template for the rows of a report, each only as far as the bound
// allows: a row whose values are inert is measured from the plan's parts before anything is
// copied; any other is filled one placeholder after another, and no copy on the way may be
// more than the bound.
class RowFiller {
 public:
  RowFiller(std::string_view entryTemplate, std::size_t maxBytes)
      : m_template(entryTemplate), m_plan(PlanFor(entryTemplate)), m_maxBytes(maxBytes) {}

  // The size of the row's copy, appended to `out` when given; nothing, and nothing appended,
  // when the copy is more than `room` bytes.
  std::optional<std::size_t> Fill(const EntryView& entry, std::size_t room, std::string* out) {
    if (const std::optional<std::size_t> size = m_plan.InertSize(entry)) {
      if (*size > room) return std::nullopt;
      if (out != nullptr) m_plan.AppendInert(entry, *out);
      return size;
    }
    if (!FillOneByOneWithin(m_template, entry, m_maxBytes, m_copy) || m_copy.size() > room) return std::nullopt;
    if (out != nullptr) *out += m_copy;
    return m_copy.size();
  }

 private:
  std::string_view m_template;
  const EntryPlan& m_plan;
  std::size_t m_maxBytes;
  std::string m_copy;
};

constexpr std::string_view kLinks = "#LINKS#";

// The page's text around each "#LINKS#": the entries go between the pieces.
struct PageCut {
  explicit PageCut(std::string_view pageTemplate) {
    std::size_t from = 0;
    for (std::size_t at = pageTemplate.find(kLinks); at != std::string_view::npos;
         at = pageTemplate.find(kLinks, from)) {
      pieces.push_back(pageTemplate.substr(from, at - from));
      from = at + kLinks.size();
    }
    pieces.push_back(pageTemplate.substr(from));
    for (const std::string_view piece : pieces) textBytes += piece.size();
  }
  std::size_t Links() const { return pieces.size() - 1; }

  std::vector<std::string_view> pieces;
  std::size_t textBytes = 0;
};

}  // namespace

EntryView ViewOf(const MeasurementEntry& entry) {
  EntryView view;
  for (std::size_t field = 0; field < view.size(); ++field) view[field] = entry[field];
  return view;
}

std::string FillEntryTemplate(std::string_view entryTemplate, const MeasurementEntry& entry) {
  // A report fills the same template once per row; the plan makes that one pass of appends.
  const EntryPlan& plan = PlanFor(entryTemplate);
  const EntryView view = ViewOf(entry);
  std::string copy;
  if (const std::optional<std::size_t> size = plan.InertSize(view)) {
    copy.reserve(*size);
    plan.AppendInert(view, copy);
    return copy;
  }
  if (!FillOneByOneWithin(entryTemplate, view, copy.max_size(), copy)) throw std::bad_alloc();
  return copy;
}

std::string FillPageTemplate(std::string_view pageTemplate, std::string_view joinedEntries) {
  std::string page(pageTemplate);
  ReplaceAll(page, kLinks, joinedEntries);
  return page;
}

std::optional<std::size_t> ReportSize(std::string_view pageTemplate, std::string_view entryTemplate, std::size_t rows,
                                      const RowSource& rowAt, std::size_t maxBytes) {
  const PageCut page(pageTemplate);
  if (page.textBytes > maxBytes) return std::nullopt;
  if (page.Links() == 0) return page.textBytes;

  // Every "#LINKS#" holds all the entries: together they may take this much.
  const std::size_t entriesRoom = (maxBytes - page.textBytes) / page.Links();
  RowFiller filler(entryTemplate, maxBytes);
  EntryView entry;
  std::size_t entries = 0;
  for (std::size_t i = 0; i < rows; ++i) {
    rowAt(i, entry);
    const std::optional<std::size_t> size = filler.Fill(entry, entriesRoom - entries, nullptr);
    if (!size) return std::nullopt;
    entries += *size;
  }
  return page.textBytes + page.Links() * entries;
}

std::optional<std::string> BuildReportText(std::string_view pageTemplate, std::string_view entryTemplate,
                                           std::size_t rows, const RowSource& rowAt, std::size_t maxBytes) {
  const std::optional<std::size_t> size = ReportSize(pageTemplate, entryTemplate, rows, rowAt, maxBytes);
  if (!size) return std::nullopt;

  const PageCut page(pageTemplate);
  std::string report;
  report.reserve(*size);
  report += page.pieces.front();
  if (page.Links() == 0) return report;

  RowFiller filler(entryTemplate, maxBytes);
  EntryView entry;
  const std::size_t entriesAt = report.size();
  for (std::size_t i = 0; i < rows; ++i) {
    rowAt(i, entry);
    // The rows are the ones just measured; the room only keeps to the size worked out.
    if (!filler.Fill(entry, *size - report.size(), &report)) return std::nullopt;
  }
  const std::size_t entriesSize = report.size() - entriesAt;
  for (std::size_t i = 1; i < page.pieces.size(); ++i) {
    report += page.pieces[i];
    if (i < page.Links()) report.append(report, entriesAt, entriesSize);
  }
  return report;
}

}  // namespace report
