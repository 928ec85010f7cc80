#pragma once

// How the command line prints its help: what a player reads, without the parser's own
// markers ("TEXT REQUIRED", "Needs:", "[Option Group: ...]"); the man page is made from it.

#include <CLI/CLI.hpp>
#include <string>

namespace vehiquo::cli {

class PlainHelp final : public CLI::Formatter {
 public:
  // A positional is shown by its name alone; an option's value by a word made of its
  // name (--manifest MANIFEST), a number's by N; a default joins the description.
  std::string make_option_opts(const CLI::Option* option) const override;
  std::string make_option_desc(const CLI::Option* option) const override;
  std::string make_description(const CLI::App* app) const override;
  // A group of options of which exactly one is given, as a sentence that says so.
  std::string make_expanded(const CLI::App* sub) const override;
};

}  // namespace vehiquo::cli
