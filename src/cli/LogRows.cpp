/*
 * Keeps each entry's seven texts in large shared string blocks, each text ended by a line feed,
 * and gives each entry one 64-bit locator: the block index in the high half and the offset in the
 * low half. Append and Replace store the texts through Store. Cells and Cell find the texts again
 * by walking line feeds from the locator.
 */
#include "cli/LogRows.h"

namespace cli {

namespace {

constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
constexpr char kEnd = '\n';

}  // namespace

void LogRows::Append(const MeasurementEntry& entry) {
  std::array<std::string_view, kFieldCount> cells;
  for (int field = 0; field < kFieldCount; ++field) cells[field] = entry[field];
  Append(cells);
}

void LogRows::Append(const std::array<std::string_view, kFieldCount>& cells) { m_rows.push_back(Store(cells)); }

void LogRows::Replace(std::size_t row, const std::array<std::string_view, kFieldCount>& cells) {
  m_rows[row] = Store(cells);
}

std::uint64_t LogRows::Store(const std::array<std::string_view, kFieldCount>& cells) {
  std::size_t bytes = 0;
  for (const std::string_view cell : cells) bytes += cell.size() + 1;
  // An entry never spans two blocks; a block is filled in place, never moved.
  if (m_blocks.empty() || m_blocks.back().capacity() - m_blocks.back().size() < bytes) {
    m_blocks.emplace_back();
    m_blocks.back().reserve(bytes > kBlockBytes ? bytes : kBlockBytes);
  }
  std::string& block = m_blocks.back();
  // Example: the third block (index 2) at offset 100 gives 2 << 32 | 100.
  const std::uint64_t locator = (static_cast<std::uint64_t>(m_blocks.size() - 1) << 32) | block.size();
  for (const std::string_view cell : cells) {
    block += cell;
    block += kEnd;
  }
  return locator;
}

std::array<std::string_view, kFieldCount> LogRows::Cells(std::size_t row) const {
  const std::uint64_t locator = m_rows[row];
  const std::string_view block = m_blocks[locator >> 32];
  std::size_t at = locator & 0xFFFFFFFFu;
  std::array<std::string_view, kFieldCount> cells;
  for (std::string_view& cell : cells) {
    const std::size_t end = block.find(kEnd, at);
    cell = block.substr(at, end - at);
    at = end + 1;
  }
  return cells;
}

std::string_view LogRows::Cell(std::size_t row, int field) const {
  const std::uint64_t locator = m_rows[row];
  const std::string_view block = m_blocks[locator >> 32];
  std::size_t at = locator & 0xFFFFFFFFu;
  // Field 2 passes two line feeds to reach its start.
  for (int before = 0; before < field; ++before) at = block.find(kEnd, at) + 1;
  return block.substr(at, block.find(kEnd, at) - at);
}

}  // namespace cli
