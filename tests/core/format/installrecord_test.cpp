/*
 * Checks the install record's text form in both directions. ParseInstallRecord turns the header,
 * car and file lines into an InstallRecord, and SerializeInstallRecord writes that record back to
 * the same text. A line that breaks the layout raises a FormatError whose info names the fault and
 * the line it stands on.
 */
#include "core/format/installrecord.h"

#include <gtest/gtest.h>

#include <string>

#include "core/format/errors.h"

namespace vehiquo {
namespace {

using namespace std::string_literals;

// Hashes take the form the layout accepts: 64 lower-case hex digits. A hash of 64 upper-case
// letters is refused below.
const std::string kHashA = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
const std::string kHashB = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

// A record written out as its header documents it: tab-separated lines, the escapes \t
// and \\ in paths and model names, an empty line anywhere, the cars in their order.
TEST(InstallRecord, ReadsAndWritesTheLinesItsLayoutGives) {
  // Fields are separated by tabs, so a tab inside a path is written as a backslash and t, and a
  // backslash as two backslashes. The last size, 4294967296, is one past the 32-bit range, so
  // sizes are read wider than that. MAPS/Paint.TGA is accepted despite its upper-case folder.
  const std::string text =
      "vehiquo installs 1\n"
      "car\tcar_a\t2026-01-02T03:04:05Z\n"
      "file\tmodels/car_a00.4ds\t1234\t" +
      kHashA + "\town\n" + "file\tmaps/tab\\tname.bmp\t0\t" + kHashB + "\tshared\n" +
      "car\tback\\\\slash\t2026-01-03T00:00:00Z\n" + "file\tMAPS/Paint.TGA\t4294967296\t" + kHashA +
      "\town\n";
  // The last field maps own to false and shared to true. Cars, and the files under each car, keep
  // the order of their lines.
  const InstallRecord expected{{
      {"car_a",
       "2026-01-02T03:04:05Z",
       {{"models/car_a00.4ds", 1234, kHashA, false}, {"maps/tab\tname.bmp", 0, kHashB, true}}},
      {"back\\slash", "2026-01-03T00:00:00Z", {{"MAPS/Paint.TGA", 4294967296, kHashA, false}}},
  }};
  EXPECT_EQ(ParseInstallRecord(text, "vehiquo.vqi"), expected);
  EXPECT_EQ(SerializeInstallRecord(expected), text);
  // Empty lines are skipped wherever they stand, and a car with no file lines gets an empty file
  // list.
  EXPECT_EQ(ParseInstallRecord("vehiquo installs 1\n\ncar\tx\tt\n\n"s, "vehiquo.vqi"),
            (InstallRecord{{{"x", "t", {}}}}));
  // A header alone, even without its newline, gives a record with no cars.
  EXPECT_EQ(ParseInstallRecord("vehiquo installs 1"s, "vehiquo.vqi"), InstallRecord{});
}

// Lines that break the layout, each refused with its line number.
TEST(InstallRecord, RefusesLinesTheLayoutDoesNotAllow) {
  const std::string head = "vehiquo installs 1\ncar\tcar_a\t2026-01-02T03:04:05Z\n";
  struct Case {
    const char* name;
    std::string text;
    FormatFault fault;
    std::int64_t line;
  };
  using enum FormatFault;
  const Case cases[] = {
      {"another header", "vehiquo installs 2\n", NotAnInstallRecord, 0},
      {"a file before any car", "vehiquo installs 1\nfile\tmaps/a.bmp\t1\t" + kHashA + "\town\n",
       InstallRecordLine, 2},
      {"spaces for tabs", head + "file maps/a.bmp 1 " + kHashA + " own\n", InstallRecordLine, 3},
      {"a size that is no number", head + "file\tmaps/a.bmp\t-1\t" + kHashA + "\town\n", InstallRecordLine,
       3},
      {"an upper-case hash", head + "file\tmaps/a.bmp\t1\t" + std::string(64, 'A') + "\town\n",
       InstallRecordLine, 3},
      {"neither own nor shared", head + "file\tmaps/a.bmp\t1\t" + kHashA + "\tmine\n", InstallRecordLine, 3},
      {"a car without its time", "vehiquo installs 1\ncar\tcar_a\n", InstallRecordLine, 2},
      {"a folder below maps", head + "file\tmaps/sub/a.bmp\t1\t" + kHashA + "\town\n",
       InstallRecordPathOutside, 3},
      {"another folder", head + "file\ttables/carindex.def\t1\t" + kHashA + "\town\n",
       InstallRecordPathOutside, 3},
      {"out of the folder", head + "file\tmaps/../../a.bmp\t1\t" + kHashA + "\town\n",
       InstallRecordPathOutside, 3},
  };
  for (const Case& c : cases) {
    try {
      (void)ParseInstallRecord(c.text, "tables/vehiquo.vqi");
      ADD_FAILURE() << c.name << ": read";
    } catch (const FormatError& e) {
      EXPECT_EQ(e.Info().Fault, c.fault) << c.name;
      EXPECT_EQ(e.Info().Number, c.line) << c.name;
    }
  }
}

}  // namespace
}  // namespace vehiquo
