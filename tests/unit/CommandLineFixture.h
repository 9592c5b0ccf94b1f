#pragma once

// The command line run on a log in a fresh folder, its output and error output caught: what the
// command-line tests share.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "FileBytes.h"
#include "TempDir.h"
#include "cli/CommandLine.h"

namespace testing_support {

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

class CommandLineTest : public ::testing::Test {
 protected:
  // Runs the command line on the test's folder.
  Outcome Run(std::vector<std::string> args) {
    args.insert(args.begin(), {"--folder", m_dir.path()});
    Outcome outcome;
    cli::Streams streams;
    streams.out = [&outcome](std::string_view text) {
      outcome.out += text;
      return true;
    };
    streams.err = [&outcome](std::string_view text) { outcome.err += text; };
    streams.open = [this](const std::string& file) {
      m_opened.push_back(file);
      return m_openerTakesIt;
    };
    streams.in = [this](std::string& text, std::size_t maxBytes) {
      text = m_input.substr(0, maxBytes + 1);
      return true;
    };
    outcome.status = cli::Run(args, streams);
    return outcome;
  }
  std::string Log() const { return ReadBytes(m_dir / "diet.dat").value_or("<missing>"); }
  void SetLog(std::string_view bytes) const { ASSERT_TRUE(WriteBytes(m_dir / "diet.dat", bytes)); }
  // The names in the folder that are backups of diet.dat.
  std::vector<std::string> Backups() const {
    std::vector<std::string> names;
    for (const std::string& name : testing_support::ListDir(m_dir.path())) {
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".bak") == 0) names.push_back(name);
    }
    return names;
  }

  TempDir m_dir;
  std::string m_input;                // what the standard input holds
  std::vector<std::string> m_opened;  // what the shell was asked to open
  bool m_openerTakesIt = true;
};

}  // namespace testing_support
