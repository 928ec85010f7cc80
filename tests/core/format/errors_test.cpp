/*
 * Checks the English sentences EnglishReason builds from an ErrorInfo for each kind and fault, and
 * the what() text of InvalidInputError and FormatError. Each case fills, through designated
 * initializers, only the ErrorInfo fields its sentence draws on.
 */
#include "core/format/errors.h"

#include <gtest/gtest.h>

namespace vehiquo {
namespace {

// The command line prints these and scripts compare them: the wording stays as it was
// when the reasons were composed where they were thrown.
TEST(EnglishReason, KeepsTheSentencesTheCommandLinePrints) {
  struct Case {
    // ErrorInfo carries the kind, the fault and the numbers, names and text the sentence uses.
    ErrorInfo info;
    const char* expected;
  };
  // The numeric fields change roles by fault. For MenuSizeWrong, Number is the item count, Count
  // the bytes the file has and Limit the bytes it needs. For ModelNameShared, Count is this car
  // and Number the car it collides with.
  const Case cases[] = {
      {{.Kind = ErrorKind::Format,
        .Fault = FormatFault::PartOutside,
        .Part = FilePart::EntryText,
        .Number = 3,
        .Count = 875,
        .Limit = 28,
        .Offset = -50},
       "the text of entry 3 (875 bytes at offset -50) lies outside the file of 28 bytes"},
      {{.Kind = ErrorKind::Format,
        .Fault = FormatFault::TextOffsetsOutOfOrder,
        .Number = 2,
        .Count = 30,
        .Offset = 32},
       "the text offset of entry 2 (30) does not follow that of entry 1 (32)"},
      {{.Kind = ErrorKind::Format,
        .Fault = FormatFault::MenuSizeWrong,
        .Number = 7,
        .Count = 239,
        .Limit = 240},
       "the file has 239 bytes, but its item count 7 needs 240"},
      {{.Kind = ErrorKind::Format, .Fault = FormatFault::JournalLine, .Text = "bogus\t%1", .Number = 4},
       "unreadable journal line 'bogus\t%1'"},
      {{.Kind = ErrorKind::FileAccess,
        .Action = FileAction::Rename,
        .Name = "b.def",
        .Text = "Permission denied"},
       "cannot rename to b.def: Permission denied"},
      {{.Kind = ErrorKind::FileAccess, .Action = FileAction::Examine}, "cannot be examined"},
      {{.Kind = ErrorKind::TooLong, .Field = {InputField::ColourName, 1}, .Count = 65, .Limit = 64},
       "the colour name has 65 bytes; at most 64 fit"},
      {{.Kind = ErrorKind::NameHasCharacter, .Field = {InputField::ColourTexture, 0, 1}, .Character = U'\\'},
       "the name must not contain '\\'"},
      {{.Kind = ErrorKind::InvalidUtf8, .Character = 0xC3, .Number = 4},
       "the text is not valid UTF-8: byte 0xC3 at position 4"},
      {{.Kind = ErrorKind::SourcesCollide, .File = "kit/maps/Red.bmp", .Name = "kit/other/red.bmp"},
       "kit/maps/Red.bmp and kit/other/red.bmp would get one name in maps/ (letter case does not count "
       "there) "
       "but hold different bytes"},
      {{.Kind = ErrorKind::PartialRecord, .Number = 1, .Count = 329, .Limit = 164},
       "its 329 bytes are not a whole number of 164-byte records (1 byte left over)"},
      {{.Kind = ErrorKind::PartialRecord, .Number = 4, .Count = 332, .Limit = 164},
       "its 332 bytes are not a whole number of 164-byte records (4 bytes left over)"},
      {{.Kind = ErrorKind::TrailingBytes, .Count = 1}, "1 byte follows the last entry"},
      {{.Kind = ErrorKind::FilesWouldBeReplaced, .Count = 3},
       "this file and 2 more already exist with other content and would be replaced"},
      {{.Kind = ErrorKind::ModelNameShared, .Name = "Twin", .Number = 6, .Count = 1},
       "car 1 shares its model name with car 6 \"Twin\", so its vehicle record and model files cannot be "
       "told "
       "apart"},
  };
  // Counts change the wording: 329 bytes over 164-byte records leave 1 byte and 332 leave 4 bytes.
  // A count of 3 replaced files reads as this file and 2 more. TextOffsetsOutOfOrder names entry
  // Number − 1 as the one before.
  for (const Case& c : cases) EXPECT_EQ(EnglishReason(c.info), c.expected);
  // A file error puts its file in front; the field is the front end's to name.
  const ErrorInfo texture{.Kind = ErrorKind::NotAFile, .Field = {InputField::ColourTexture, 0, 0}};
  // InvalidInputError's what() is the bare reason, with no field named.
  EXPECT_STREQ(InvalidInputError(texture).what(), "not a file");
  // FormatError's what() is the file path, a colon and a space, then the reason.
  EXPECT_EQ(
      std::string(FormatError({.File = "t/menu.def", .Fault = FormatFault::MenuFull, .Count = 32}).what()),
      "t/menu.def: the manufacturer menu already holds 32 manufacturers");
}

}  // namespace
}  // namespace vehiquo
