#pragma once

// The log's entries as the command line holds them: the texts of each entry side by side in
// large blocks, with one locator per entry, so that a log of a million entries takes about
// half the bytes of its file instead of seven strings an entry.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "log/MeasurementEntry.h"

namespace cli {

class LogRows {
 public:
  // Adds an entry after the last one. Its texts hold no line end (a log's lines never do).
  void Append(const MeasurementEntry& entry);
  void Append(const std::array<std::string_view, kFieldCount>& cells);
  // Gives entry `row` new texts; the old ones stay in their block unused.
  void Replace(std::size_t row, const std::array<std::string_view, kFieldCount>& cells);

  std::size_t Size() const { return m_rows.size(); }
  bool Empty() const { return m_rows.empty(); }
  std::string_view Cell(std::size_t row, int field) const;
  std::array<std::string_view, kFieldCount> Cells(std::size_t row) const;

 private:
  std::uint64_t Store(const std::array<std::string_view, kFieldCount>& cells);

  // Each entry is its seven texts, each ended by a line feed, in one block.
  std::vector<std::string> m_blocks;
  std::vector<std::uint64_t> m_rows;  // block index << 32 | offset in the block
};

}  // namespace cli
