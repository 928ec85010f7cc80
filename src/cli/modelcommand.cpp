/*
 * Lists, for each model file given, the textures it asks for and where each one is found, as an
 * aligned table or as one JSON array. The game folder and code page are resolved once, before any
 * model is read; a failure there ends the command with the usage or refused exit code. Each
 * texture name is converted to UTF-8 with that code page and then looked up, first in the kit
 * texture folders beside the model and then, when a game is given, in the game's maps folder. A
 * model that cannot be read is reported, the remaining models are still listed, and the exit
 * becomes refused.
 */
#include "cli/modelcommand.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/errorjson.h"
#include "cli/loadgame.h"
#include "core/change/changeplan.h"
#include "core/files/fileio.h"
#include "core/format/codepage.h"
#include "core/format/model.h"
#include "core/format/pathtext.h"
#include "core/game/gamefolder.h"
#include "core/game/loosefiles.h"
#include "manifest/fieldname.h"

namespace vehiquo::cli {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Display width in characters of UTF-8 text, for aligned columns.
std::size_t Width(const std::string& utf8) {
  // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so "é" (C3 A9) counts as 1.
  return static_cast<std::size_t>(std::count_if(
      utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// For the table, the animated flag is folded into the kind text; the JSON keeps the kind and the
// animated flag as separate fields.
std::string KindText(const ModelTexture& texture) {
  switch (texture.Kind) {
    case TextureKind::Diffuse:
      return texture.Animated ? "diffuse, animated" : "diffuse";
    case TextureKind::Environment:
      return "environment";
    case TextureKind::Alpha:
      return "alpha";
  }
  // Reached only for a value outside the three enumerators, which yields empty text.
  return {};
}

std::string KindCode(TextureKind kind) {
  switch (kind) {
    case TextureKind::Diffuse:
      return "diffuse";
    case TextureKind::Environment:
      return "environment";
    case TextureKind::Alpha:
      return "alpha";
  }
  return {};
}

struct Texture {
  std::string Name;  // UTF-8
  // Points into the ModelTextures it was read from, so that object must outlive this Texture.
  const ModelTexture* Read = nullptr;
  // Set from the first kit folder that has the name, or left empty when none has it.
  std::optional<fs::path> Beside;
  std::optional<fs::path> InGame;
};

// The game whose maps/ is searched too, and the code page of its texts.
struct GameMaps {
  std::optional<LooseFiles> Maps;
  CodePage Page = CodePage::Windows1252;
};

GameMaps GameMapsOf(const std::string& game, const std::string& codePage) {
  GameMaps maps;
  if (game.empty()) {
    // Without a game the page stays Windows1252 unless an override is given; the empty suffix is
    // never consulted here because the override is non-empty.
    if (!codePage.empty()) maps.Page = GamePage({}, codePage);
    return maps;
  }
  // FindGameFolder rather than CheckGame, so a folder that lacks tables can still supply its maps
  // folder and code page.
  const GameFolder folder = FindGameFolder(game);
  maps.Page = GamePage(folder.TextDbSuffix, codePage);
  maps.Maps.emplace(ResolveGamePath(folder.Folder, "maps"));
  return maps;
}

std::vector<Texture> Locate(const ModelTextures& read, const fs::path& model, const GameMaps& game) {
  std::vector<LooseFiles> kit;
  for (const fs::path& folder : KitTextureFolders(model)) kit.emplace_back(folder);
  std::vector<Texture> textures;
  for (const ModelTexture& t : read.Textures) {
    Texture texture{.Name = ToUtf8(t.Name, game.Page), .Read = &t};
    for (const LooseFiles& folder : kit) {
      // Kit folders are searched in the order KitTextureFolders returns them, and the first hit
      // wins.
      texture.Beside = folder.Find(texture.Name);
      if (texture.Beside) break;
    }
    if (game.Maps) texture.InGame = game.Maps->Find(texture.Name);
    textures.push_back(std::move(texture));
  }
  return textures;
}

std::string Shown(const std::optional<fs::path>& file) {
  // lexically_normal drops "./" and "a/../" parts before the path is shown.
  return file ? GenericPathText(file->lexically_normal()) : std::string("not found");
}

void PrintModel(std::ostream& out, const std::string& model, const ModelTextures& read,
                const std::vector<Texture>& textures, bool withGame) {
  out << Printable(model) << ": " << read.Materials << (read.Materials == 1 ? " material, " : " materials, ")
      << textures.size() << (textures.size() == 1 ? " texture\n" : " textures\n");
  std::vector<std::vector<std::string>> rows;
  for (const Texture& t : textures) {
    rows.push_back({Printable(t.Name), KindText(*t.Read), Printable(Shown(t.Beside))});
    if (withGame) rows.back().push_back(t.InGame ? "in the game" : "not in the game");
  }
  std::vector<std::size_t> widths;
  for (const auto& row : rows) {
    // Every row has the same column count, three or four depending on withGame, so this resize
    // only grows widths on the first row.
    widths.resize(row.size());
    for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], Width(row[c]));
  }
  for (const auto& row : rows) {
    std::string line = "  ";
    for (std::size_t c = 0; c < row.size(); ++c)
      line += row[c] + (c + 1 < row.size() ? std::string(widths[c] - Width(row[c]) + 2, ' ') : "");
    out << line << '\n';
  }
}

json ModelJson(const std::string& model, const ModelTextures& read, const std::vector<Texture>& textures,
               bool withGame) {
  json list = json::array();
  for (const Texture& t : textures) {
    json item = {{"name", t.Name},
                 {"kind", KindCode(t.Read->Kind)},
                 {"animated", t.Read->Animated},
                 {"beside", t.Beside ? json(GenericPathText(t.Beside->lexically_normal())) : json(nullptr)}};
    // "in_game" appears only when a game was given; a texture that was not found there gets null,
    // like "beside".
    if (withGame)
      item["in_game"] = t.InGame ? json(GenericPathText(t.InGame->lexically_normal())) : json(nullptr);
    list.push_back(std::move(item));
  }
  return {{"file", model}, {"materials", read.Materials}, {"textures", std::move(list)}};
}

}  // namespace

int ModelTexturesCommand(const std::vector<std::string>& models, const std::string& game, bool asJson,
                         const std::string& codePage, std::ostream& out, std::ostream& err) {
  GameMaps maps;
  try {
    maps = GameMapsOf(game, codePage);
  } catch (const UsageError& e) {
    err << "error: " << Printable(e.what()) << '\n';
    // Even on this early failure, --json prints an error object on out in addition to the message
    // on err.
    if (asJson) PrintErrorJson(out, e, FailureState::Unchanged, Utf8Path(game));
    return kExitUsage;
  } catch (const Refusal& e) {
    err << "error: " << Printable(e.what()) << '\n';
    if (asJson) PrintErrorJson(out, e, FailureState::Unchanged, Utf8Path(game));
    return kExitRefused;
  }
  const bool withGame = maps.Maps.has_value();
  // One FileLayer serves every model read.
  FileLayer files;
  json all = json::array();
  bool failed = false;
  for (const std::string& model : models) {
    const fs::path path = Utf8Path(model);
    ModelTextures read;
    try {
      read = ReadModelFile(files, path, kMaxAssetFileSize);
    } catch (const GameFileError& e) {
      // Said where every failure is said; the other models are still listed.
      err << "error: " << Printable(MessageWithField(e)) << '\n';
      if (asJson)
        all.push_back({{"file", model}, {"error", e.Reason()}, {"kind", ErrorKindName(e.Info().Kind)}});
      failed = true;
      continue;
    }
    // The returned textures point into read, which lives only for this iteration; they are printed
    // before the loop moves on.
    const std::vector<Texture> textures = Locate(read, path, maps);
    if (asJson)
      all.push_back(ModelJson(model, read, textures, withGame));
    else
      PrintModel(out, model, read, textures, withGame);
  }
  // The JSON array is written once, after every model, including those that failed.
  if (asJson) out << all.dump(2) << '\n';
  return failed ? kExitRefused : kExitOk;
}

}  // namespace vehiquo::cli
