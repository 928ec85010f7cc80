// Writes the seed corpora of the fuzz targets from small generated game folders:
//   fuzz_seeds OUT  ->  OUT/fuzz_textdb, OUT/fuzz_carfiles, OUT/fuzz_vehicles, OUT/fuzz_menus,
//                       OUT/fuzz_manifest, OUT/fuzz_journal, OUT/fuzz_model, OUT/fuzz_installs, ...:
//                       one folder per target of fuzz/targets.txt

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/change/backupset.h"
#include "core/change/journal.h"
#include "core/format/bytetext.h"
#include "core/format/carfiles.h"
#include "core/format/model.h"
#include "core/format/sha256.h"
#include "core/format/vehicles.h"
#include "demo/gamegen.h"
#include "fuzz_inputs.h"

namespace {

using vehiquo::demo::DemoOptions;
using vehiquo::demo::GameFiles;

// Missing folders are created first and an existing file is truncated; a failed open also leaves
// the stream failed, so the same throw reports it.
void Write(const std::filesystem::path& file, const std::string& bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

// The same vehicles with 40-byte bodies: small inputs let the fuzzer mutate the chain.
std::string CompactVehicles(const std::string& bytes) {
  // The first 8 bytes come through unchanged, since main reads the first record's length at offset
  // 8.
  std::string compact = bytes.substr(0, 8);
  // Each record becomes a length field of 40 and the 40 bytes after its own 4-byte length field,
  // so three vehicles give 8 + 3 × 44 = 140 bytes.
  for (const vehiquo::VehicleRecord& v : vehiquo::LoadVehicleNames(bytes, "vehicles.bin"))
    compact += vehiquo::Int32ToBytes(40) + bytes.substr(v.Offset + 4, 40);
  return compact;
}

// A JSON string of the generator's names, which are plain ASCII.
std::string Json(const std::string& text) {
  return "\"" + text + "\"";
}

// Manifests for the generated game of fuzz_manifest and its kit: every field by name,
// by number, and paths that climb but stay in the kit.
std::vector<std::pair<std::string, std::string>> Manifests() {
  // Indexing ManufacturerNames[1] and Cars[0] needs the manifest game to have at least two
  // manufacturers and one car.
  const vehiquo::demo::DemoGame game = vehiquo::demo::DescribeGame(vehiquo::fuzz::ManifestGame());
  // The first manifest gives its manufacturer and shadow car as the generated game's own texts;
  // the other two give them as numbers.
  return {
      {"manifest_names", R"({"name": "Kit Roadster", "model": "kitroad", "manufacturer": )" +
                             Json(game.ManufacturerNames[1]) + R"(, "properties_of": 2, "shadow_of": )" +
                             Json(game.Cars[0].CarName) + R"(,
 "colours": [
  {"name": "Racing red", "model": "models/body.4ds", "textures": ["maps/red.bmp", "maps/glass.bmp"]},
  {"name": "Night blue", "model": "models/blue.4ds", "textures": ["maps/blue.bmp"]}],
 "common_textures": ["maps/glass.bmp"], "explosion": {"file": "models/boom.4ds"},
 "preview": {"file": "preview.bmp"}, "drive": "all", "steering": "both", "handbrake": "none",
 "convertible": true, "exhaust": "flames", "car_data": ["1994", "2.0 l", "150 hp", "", "", "fast"]}
)"},
      {"manifest_numbers",
       R"({"name": "Kit", "model": "kit", "manufacturer": 1, "properties_of": 1, "shadow_of": 3,
 "colours": [{"name": "", "model": "models/body.4ds", "textures": ["maps/red.bmp"]}],
 "explosion": {"car": 2}, "preview": {"car": 1}})"},
      {"manifest_climbing",
       R"({"name": "Kit", "model": "kit", "manufacturer": 2, "properties_of": 3, "shadow_of": 1,
 "colours": [{"name": "x", "model": "./models/../models/body.4ds", "textures": ["maps/../maps/red.bmp"]}],
 "explosion": {"file": "models/boom.4ds"}, "preview": {"file": "shared/../preview.bmp"}})"},
  };
}

// Journals of each state and step, written by the journal's own writer.
std::vector<std::pair<std::string, std::string>> Journals() {
  namespace fs = std::filesystem;
  using vehiquo::FileStepKind;
  const fs::path folder(vehiquo::fuzz::kJournalFolder);
  // Every later journal is copied from this one, so all four carry the same five tables.
  vehiquo::Journal prepared = vehiquo::NewJournal(folder);
  for (const char* table : {"tables/carcyclopedia.def", "tables/carindex.def", "tables/textdb_en.def",
                            "tables/vehicles.bin", "tables/menu.def"})
    prepared.Tables.push_back(folder / table);
  vehiquo::Journal active = prepared;
  active.State = vehiquo::JournalState::Active;
  // The steps cover each kind: installs with the flag false and true, a remove with no source, a
  // rename, and a source-less install whose name holds a tab, a backslash and a newline.
  active.Steps = {{FileStepKind::Install, false, folder / "kit/body.4ds", folder / "models/kit00.4ds"},
                  {FileStepKind::Install, true, folder / "kit/red.bmp", folder / "maps/red.bmp"},
                  {FileStepKind::Remove, false, {}, folder / "models/old00.4ds"},
                  {FileStepKind::Rename, false, folder / "maps/car05.bmp", folder / "maps/car04.bmp"},
                  // Names that need escaping.
                  {FileStepKind::Install, false, {}, folder / "maps/tab\there\\x\n.bmp"}};
  // Each hash is 64 hex characters, the length of a SHA-256 digest in hex; menu.def gets two, so a
  // list of several is written.
  active.Hashes = {{folder / "tables/menu.def", {std::string(64, '0'), std::string(64, 'f')}},
                   {folder / "models/kit00.4ds", {std::string(64, 'a')}}};
  // Committed differs from active only in its state.
  vehiquo::Journal committed = active;
  committed.State = vehiquo::JournalState::Committed;
  // Built from prepared rather than active, so it has no steps, and its hashes are just the one
  // for menu.vqh.
  vehiquo::Journal restoring = prepared;
  restoring.State = vehiquo::JournalState::RestoringUndoCopies;
  restoring.Hashes = {{folder / "tables/menu.vqh", {std::string(64, 'b')}}};
  return {{"journal_prepared", vehiquo::SerializeJournal(prepared)},
          {"journal_active", vehiquo::SerializeJournal(active)},
          {"journal_committed", vehiquo::SerializeJournal(committed)},
          {"journal_restoring", vehiquo::SerializeJournal(restoring)}};
}

// The demo's models of one car (a colour's, the explosion's, a shadow's), and broken
// copies of the colour's: cut inside a name, another version, a name with a separator.
std::vector<std::pair<std::string, std::string>> Models() {
  // One car and one vehicle keep the game small, and unlike in main the assets are not switched
  // off, since the models below come from the generated files.
  DemoOptions o;
  o.Cars = 1;
  o.Vehicles = 1;
  o.Texts = 40;
  o.Manufacturers = 1;
  const vehiquo::demo::DemoGame game = vehiquo::demo::DescribeGame(o);
  const GameFiles files = vehiquo::demo::GenerateGameFiles(game);
  const vehiquo::demo::DemoCar& car = game.Cars[0];
  const std::string colour = files.at("models/" + car.ModelName + "00.4ds");
  // If the reader refuses the colour model, the throw leaves Models and stops the program before
  // any model seed is written.
  const std::size_t end = vehiquo::ReadModelTextures(colour, "m.4ds").MaterialsEnd;
  // Materials only: the fuzzer's mutations land where the reader looks.
  const std::string materials = colour.substr(0, end);
  std::string version = materials;
  // Only the version byte changes, so the reader meets the same materials under version 30.
  version[vehiquo::kModelVersionOffset] = 30;
  std::string separator = materials;
  // The third character of the VQ_TYRE name becomes a path separator, which fuzz_model never lets
  // through in a texture name.
  separator[materials.find("VQ_TYRE") + 2] = '/';
  // The cut seed ends three characters into the VQ_GLASS name, so the input stops inside it.
  return {{"model_colour", colour},
          {"model_materials", materials},
          {"model_explosion", files.at("models/" + car.ModelName + ".4ds")},
          {"model_shadow", files.at("models/" + car.ShadowModelName + ".4ds")},
          {"model_cut_in_a_name", materials.substr(0, materials.find("VQ_GLASS") + 3)},
          {"model_version_30", version},
          {"model_separator", separator}};
}

// Backup sets with every kind of entry, written by the set's own writer, and one by hand.
std::vector<std::pair<std::string, std::string>> BackupSets() {
  namespace fs = std::filesystem;
  using enum vehiquo::BackupSetFileKind;
  const fs::path folder(vehiquo::fuzz::kJournalFolder);
  const std::string a = vehiquo::Sha256Hex("a"), b = vehiquo::Sha256Hex("b");
  vehiquo::BackupSet tables{.Run = "20261214T080000Z-0123abcd", .Made = "2026-12-14T08:00:00Z"};
  for (const char* table : {"tables/carcyclopedia.def", "tables/carindex.def", "tables/textdb_en.def",
                            "tables/vehicles.bin", "tables/menu.def"})
    tables.Tables.push_back({folder / table, a, 4096});
  vehiquo::BackupSet files = tables;
  // Each kind appears: Created fills only the first digest slot, Removed only the second, Replaced
  // both, Renamed neither but the second path.
  files.Files = {{Created, folder / "models/kit00.4ds", {}, a, {}},
                 {Replaced, folder / "maps/kit_red.bmp", {}, a, b},
                 {Removed, folder / "models/old00.4ds", {}, {}, b},
                 {Renamed, folder / "maps/car04.bmp", folder / "maps/car05.bmp", {}, {}},
                 {Created, folder / "maps/tab\there\nline.bmp", {}, b, {}}};
  // A set with no tables and one entry for the install record file, with the shortest run and time
  // strings.
  vehiquo::BackupSet record{.Run = "r", .Made = "T"};
  record.Files = {{Replaced, folder / "tables/vehiquo.vqi", {}, a, b}};
  // The last two are typed out: one has only a run line, and one has a created path that climbs
  // two folders above the set's folder.
  return {{"backupset_tables", vehiquo::SerializeBackupSet(tables, folder)},
          {"backupset_files", vehiquo::SerializeBackupSet(files, folder)},
          {"backupset_install_record", vehiquo::SerializeBackupSet(record, folder)},
          {"backupset_run_only", "vehiquo backup set 1\nrun\tr-1\n"},
          {"backupset_climbing",
           "vehiquo backup set 1\nrun\tr\nmade\tT\ncreated\tmaps/../../x.bmp\t" + a + "\n"}};
}

// system.reg as Wine writes it: the installer's value as raw bytes over continued lines
// in the 32-bit view, in the plain key of a 32-bit prefix, and as the other value types.
std::vector<std::pair<std::string, std::string>> Registries() {
  // Lines as they stand in the file, whose backslashes are its own.
  const auto lines = [](std::initializer_list<std::string_view> list) {
    std::string text;
    // Every line, the empty ones too, ends in a newline, so an empty string in the list gives a
    // blank line.
    for (const std::string_view line : list) (text += line) += '\n';
    return text;
  };
  // The header marks a 64-bit prefix, which is where the Wow6432Node key of wow belongs; plain is
  // the same key without it.
  const std::string head =
      lines({"WINE REGISTRY Version 2", R"(;; All keys relative to \\Machine)", "", "#arch=win64", ""});
  const std::string stamp = lines({"#time=1da2b3c4d5e6f70"});
  const std::string wow = lines({R"([Software\\Wow6432Node\\Pellmark\\Vantrel] 1700000000)"}) + stamp;
  const std::string plain = lines({R"([Software\\Pellmark\\Vantrel] 1700000000)"}) + stamp;
  // "C:\Games\Vantrel\vantrel.exe", a zero byte and what an installer leaves after it.
  const std::string hex =
      lines({R"("idir"=hex:43,3a,5c,47,61,6d,65,73,5c,56,61,6e,74,72,65,6c,5c,76,61,6e,74,72,65,6c,\)",
             "  2e,65,78,65,00,ff"});
  // The value name also stands under another key as a dword and under the plain key with a shorter
  // value, and the Wow6432Node value runs on over a line ended by a backslash, so only the key
  // tells the three apart.
  return {{"registry_wow64_hex",
           head + lines({R"([Software\\Other] 1700000000)", R"("idir"=dword:00000001)", ""}) + wow +
               lines({R"(@="default")"}) + hex + "\n" + plain + lines({R"("idir"=hex:41,3a,5c)"})},
          {"registry_plain_hex", head + plain + lines({R"("Other"=str(2):"%WINDIR%\\x")"}) + hex},
          {"registry_string", head + wow + lines({R"("IDIR"="C:\\G\\\x00e9t\"\n\0")"})},
          {"registry_typed_hex", head + wow + lines({R"("idir"=hex(7):43,00,3a,00,5c,00,00,00,00,00)"})},
          {"registry_dword", head + wow + lines({R"("idir"=dword:0000002a)"})},
          {"registry_header_only", "WINE REGISTRY Version 2\r\n"}};
}

}  // namespace

// The one argument is the output folder; any other count prints the usage and exits with 2.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds OUTPUT_FOLDER\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  int written = 0;
  // Every seed goes to OUT/target/name and is counted for the closing line.
  auto seed = [&](const char* target, const std::string& name, const std::string& bytes) {
    Write(out / target / name, bytes);
    ++written;
  };

  // Incremented before each game, so the eight games get seeds 1 to 8.
  int variant = 0;
  // Two record sizes by four manufacturer counts give eight games, and a tag such as "168_18"
  // names each seed after its game.
  for (int recordSize : {164, 168}) {
    for (int manufacturers : {1, 5, 18, 32}) {
      DemoOptions o;
      o.Cars = 3;
      o.Vehicles = 5;
      o.Texts = 40;
      o.Manufacturers = manufacturers;
      o.CarIndexRecordSize = recordSize;
      o.Assets = false;
      o.Seed = static_cast<std::uint64_t>(++variant);
      const GameFiles files = vehiquo::demo::GenerateGameFiles(o);
      const std::string tag = std::to_string(recordSize) + "_" + std::to_string(manufacturers);
      seed("fuzz_textdb", "textdb_" + tag, files.at("tables/textdb_en.def"));
      seed("fuzz_carfiles", "carindex_" + tag, files.at("tables/carindex.def"));
      seed("fuzz_carfiles", "carcyclopedia_" + tag, files.at("tables/carcyclopedia.def"));
      seed("fuzz_menus", "menu_" + tag, files.at("tables/menu.def"));
      seed("fuzz_menus", "mnu_" + tag, files.at("tables/menu/selectcarmanufacturer.mnu"));
      // Only the games with five manufacturers, one per record size, give record and vehicle
      // seeds.
      if (manufacturers == 5) {
        // Car 1's own records, as an export writes them, behind the two bytes of their split.
        const std::string& vehicles = files.at("tables/vehicles.bin");
        // Bytes 8 and 9 are read as a little-endian 16-bit number, the low half of the first
        // record's length field.
        const std::uint32_t body =
            static_cast<unsigned char>(vehicles[8]) | static_cast<unsigned char>(vehicles[9]) << 8;
        // The record is its 4-byte length field followed by its body.
        const std::string record = vehicles.substr(8, 4 + body);
        // Taken as the size of one encyclopedia record, so substr(rc, rc) skips the first record
        // and takes the second: for 164 that is bytes 200 to 399.
        const std::size_t rc = static_cast<std::size_t>(recordSize) + 36;
        // The record's size as two little-endian bytes, which fuzz_records reads back as the
        // split: a 300-byte record gives 0x2C, 0x01.
        const std::string split{static_cast<char>(record.size() & 0xFF),
                                static_cast<char>(record.size() >> 8)};
        seed("fuzz_records", "records_" + tag,
             split + record + files.at("tables/carcyclopedia.def").substr(rc, rc));
        seed("fuzz_vehicles", "vehicles_" + tag, files.at("tables/vehicles.bin"));
        // The full list and its 40-byte-body copy both become seeds.
        seed("fuzz_vehicles", "vehicles_compact_" + tag, CompactVehicles(files.at("tables/vehicles.bin")));
      }
    }
  }
  for (const auto& [name, bytes] : Models()) seed("fuzz_model", name, bytes);
  for (const auto& [name, text] : Manifests()) seed("fuzz_manifest", name, text);
  for (const auto& [name, text] : Journals()) seed("fuzz_journal", name, text);
  // A digest-length field of 64 'c's, used in every file line of the installs seeds.
  const std::string sha(64, 'c');
  seed("fuzz_installs", "installs_empty", "vehiquo installs 1\n");
  // Two cars, files marked own and shared, and a path in mixed case, each file line with a size
  // and the digest field.
  seed("fuzz_installs", "installs_two_cars",
       "vehiquo installs 1\ncar\tkitcar\t2026-12-14T08:00:00Z\nfile\tmodels/kitcar00.4ds\t120\t" + sha +
           "\town\nfile\tmaps/kit_red.bmp\t7\t" + sha + "\tshared\ncar\tKit Two\t2026-12-14T09:00:00Z\n" +
           "file\tMaps/car05.bmp\t66\t" + sha + "\town\n");
  // A car name and a file name with backslash escapes in them.
  seed("fuzz_installs", "installs_escaped",
       "vehiquo installs 1\ncar\tta\\tb\\\\c\tT\nfile\tmaps/x\\ty.bmp\t1\t" + sha + "\town\n");
  seed("fuzz_installs", "installs_outside",
       "vehiquo installs 1\ncar\tx\tT\nfile\t../x.bmp\t1\t" + sha + "\town\n");
  for (const auto& [name, text] : BackupSets()) seed("fuzz_backupset", name, text);
  for (const auto& [name, text] : Registries()) seed("fuzz_registry", name, text);
  // The smallest text database there is: one entry, id 5, text "A".
  seed("fuzz_textdb", "textdb_one_entry", std::string("\x01\0\0\0\0\0\0\0\x05\0\0\0\x10\0\0\0A\0", 18));
  std::printf("%d seeds written below %s\n", written, out.string().c_str());
  return 0;
}
