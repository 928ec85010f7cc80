/*
 * Overrides CLI11's help formatter so that options show a plain value word or N instead of the
 * parser's type markers. Defaults are folded into the description, and unnamed option groups are
 * printed as a sentence saying how many of their options are required.
 */
#include "cli/helpformat.h"

#include <cctype>

namespace vehiquo::cli {

namespace {

// Prefix tests: rfind with position 0 matches only at the start, so "INT" and "UINT" type names
// both count as numbers.
bool IsNumber(const std::string& typeName) {
  return typeName.rfind("INT", 0) == 0 || typeName.rfind("UINT", 0) == 0;
}

// "--codepage" → "CODEPAGE".
std::string ValueWord(const CLI::Option* option) {
  // The first long name is used when there is one, else the option's own name; every dash is
  // dropped and the rest is uppercased.
  std::string name = option->get_lnames().empty() ? option->get_name() : option->get_lnames().front();
  std::string word;
  for (char c : name)
    if (c != '-') word += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return word;
}

}  // namespace

std::string PlainHelp::make_option_opts(const CLI::Option* option) const {
  // Positionals and flags that take no value get no value word at all.
  if (!option->nonpositional() || option->get_expected_max() == 0) return {};
  std::string text = " " + (IsNumber(option->get_type_name()) ? std::string("N") : ValueWord(option));
  // An option that takes any number of values is shown with a trailing " ...".
  if (option->get_expected_max() == CLI::detail::expected_max_vector_size) text += " ...";
  return text;
}

std::string PlainHelp::make_option_desc(const CLI::Option* option) const {
  std::string text = option->get_description();
  // Flags are skipped, because a default is shown only for options that take a value.
  if (!option->get_default_str().empty() && option->get_expected_max() != 0)
    text += " (default " + option->get_default_str() + ")";
  return text;
}

std::string PlainHelp::make_description(const CLI::App* app) const {
  const std::string& text = app->get_description();
  // The newline is added only to a non-empty description, so an app without one adds no blank
  // line.
  return text.empty() ? text : text + "\n";
}

std::string PlainHelp::make_expanded(const CLI::App* sub) const {
  // Named subcommands keep CLI11's layout; only unnamed option groups are reworded.
  if (!sub->get_name().empty()) return Formatter::make_expanded(sub);
  std::string text = "\n" + sub->get_description();
  const std::size_t least = sub->get_require_option_min();
  const std::size_t most = sub->get_require_option_max();
  // Example: a group requiring at least 1 and at most 1 option reads "description, exactly one
  // of:"; a group with a minimum of 2 reads "at least one of:".
  if (least == 1 && most == 1)
    text += ", exactly one of:";
  else if (least >= 1)
    text += ", at least one of:";
  else
    text += ":";
  text += "\n";
  // The group repeats its command's help flags; they are shown there.
  for (const CLI::Option* option : sub->get_options({}))
    if (!option->check_lname("help") && !option->check_lname("help-all")) text += make_option(option, false);
  return text;
}

}  // namespace vehiquo::cli
