/*
 * Runs a comparison program on converted copies of two sides, files or folders, taken from the
 * last two words of its command. RunCompare sorts each side with KindOf. When either side is a
 * folder, or either name is a TXA or TXD export, it makes a private temporary folder and has one
 * Copies object fill its "old" and "new" subfolders: exports are converted, other files copied,
 * and a missing side is stood in for by an empty file or folder. Each of the two command words is
 * replaced with its copy's path before the program is launched. The guard's cleanup removes the
 * temporary folder, first making its read-only copies writable again.
 */
#include "cli/compare.h"

#include <cctype>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "cli/file_conversion.h"
#include "cli/messages.h"
#include "cli/private_folder.h"
#include "cli/program_launch.h"
#include "cli/utf8_path.h"
#include "conversion/failure_cause.h"
#include "conversion/file_system.h"

namespace identstrip::cli {
namespace {
namespace fs = std::filesystem;

std::string Lowercase(std::string_view text) {
  std::string lower(text);
  // The cast to unsigned char keeps std::tolower defined for bytes above 127, such as those of
  // UTF-8 names.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// Whether a name is that of a Clarion export, in any spelling.
bool IsExportName(std::string_view name) {
  const std::string lower = Lowercase(name);
  // Compared lowercased, so "Sales.TXA" and "x.Txd" both count; only the suffix is looked at.
  return lower.ends_with(".txa") || lower.ends_with(".txd");
}

// The names under which tools hand over the side of an added or a deleted
// file.
bool IsNullDevice(std::string_view name) {
  // "/dev/null" must match exactly, while "nul" matches in any case, so "NUL" counts too.
  return name == "/dev/null" || Lowercase(name) == "nul";
}

enum class SideKind { File, Folder, Missing };

SideKind KindOf(const std::string& name) {
  if (IsNullDevice(name)) return SideKind::Missing;
  std::error_code error;
  // The error code keeps status from throwing; status follows links, so a link to a folder counts
  // as a folder.
  const fs::file_status status = fs::status(PathOf(name), error);
  if (status.type() == fs::file_type::not_found) return SideKind::Missing;
  if (status.type() == fs::file_type::directory) return SideKind::Folder;
  // Anything else, unreadable names included, goes to the conversion, which
  // says what is wrong with it.
  return SideKind::File;
}

// The last part of a name, "Sales.TXA" of "C:\exports\Sales.TXA" or "left" of
// "left/"; empty for a name such as "/" or "..".
std::string LastPart(const std::string& name) {
  fs::path path = PathOf(name);
  // A name ending in a separator, such as "left/", has an empty filename but a relative path, so
  // its parent "left" is taken; "/" has no relative path and keeps its empty filename.
  if (!path.has_filename() && path.has_relative_path()) path = path.parent_path();
  const std::string part = Utf8Of(path.filename());
  return part == "." || part == ".." ? std::string() : part;
}

// Copies can be removed again whatever the platform makes of read-only files.
void RemoveFolder(const std::string& folder) {
  std::error_code error;
  // Links are skipped because permissions follows them and would change files outside the folder.
  // A failed iteration stops the loop, and remove_all is still tried.
  for (fs::recursive_directory_iterator entry(PathOf(folder), error), end; !error && entry != end;
       entry.increment(error)) {
    std::error_code ignored;
    if (!entry->is_symlink(ignored)) {
      fs::permissions(entry->path(), fs::perms::owner_write, fs::perm_options::add, ignored);
    }
  }
  fs::remove_all(PathOf(folder), error);
}

class Copies {
 public:
  Copies(const CommandLine& command_line, std::FILE* errors)
      : quiet_(command_line.quiet), errors_(errors) {}

  // Puts the side `name` (`kind`) into `side`, as the file or folder the
  // program gets; `other` is the name of the other side.
  bool Prepare(const std::string& name, SideKind kind, const std::string& other, bool folders,
               const fs::path& side, std::string& prepared) {
    if (!MakeFolder(side, name)) return false;
    std::string part = LastPart(name);
    // A missing side named by the null device, or by a name with no last part, borrows the other
    // side's last part. So "/dev/null" against "Sales.TXA" gives an empty "old/Sales.TXA", and the
    // program shows one name on both sides.
    if (kind == SideKind::Missing && (IsNullDevice(name) || part.empty())) part = LastPart(other);
    if (part.empty()) part = folders ? "folder" : "empty";
    const fs::path copy = side / PathOf(part);
    // `prepared` is the command's word for this side, so from here on the command names the copy
    // instead of the side as given.
    prepared = Utf8Of(copy);
    if (kind == SideKind::Folder) return Mirror(name, copy);
    if (kind == SideKind::Missing) {
      // When either side is a folder, a missing side becomes an empty folder so that folder is
      // compared with folder; otherwise it becomes an empty read-only file.
      return folders ? MakeFolder(copy, name) : MakeEmpty(copy, name);
    }
    return Convert(name, copy);
  }

 private:
  bool MakeFolder(const fs::path& folder, const std::string& shown) {
    std::error_code error;
    fs::create_directory(folder, error);
    if (!error) return true;
    Report(errors_, shown, "cannot make its copy's folder: " + error.message());
    return false;
  }

  bool MakeEmpty(const fs::path& copy, const std::string& shown) {
    std::optional<FileIdentity> created;
    if (const ResultCode code = SystemFileSystem().CreateEmpty(Utf8Of(copy), created);
        code != SUCCESS) {
      Report(errors_, shown, CannotText("make an empty copy", code, LastFailureCause()));
      return false;
    }
    return MakeReadOnly(copy, shown);
  }

  bool Convert(const std::string& input, const fs::path& copy) {
    ConversionNames names;
    names.input = names.input_shown = input;
    names.output = names.output_shown = Utf8Of(copy);
    // run_ is shared by every conversion of both sides, so each output is checked against the
    // inputs and outputs of the conversions before it.
    if (!ConvertFile(SystemFileSystem(), names, run_, quiet_, errors_)) return false;
    return MakeReadOnly(copy, input);
  }

  bool CopyAsItIs(const fs::path& input, const fs::path& copy) {
    std::error_code error;
    fs::copy_file(input, copy, error);
    if (!error) return MakeReadOnly(copy, Utf8Of(input));
    Report(errors_, Utf8Of(input), "cannot copy: " + error.message());
    return false;
  }

  // So that nobody edits a copy believing it is the original.
  bool MakeReadOnly(const fs::path& copy, const std::string& shown) {
    std::error_code error;
    // Write is taken from owner, group and others alike; RemoveFolder gives the owner's back
    // before removing.
    fs::permissions(copy, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove, error);
    if (!error) return true;
    Report(errors_, shown, "cannot make its copy read-only: " + error.message());
    return false;
  }

  // The folder's exports are converted, its other regular files copied, its
  // folders made again; links are followed to files but not to folders,
  // which could lead round in a circle.
  bool Mirror(const std::string& folder, const fs::path& copy) {
    if (!MakeFolder(copy, folder)) return false;
    const fs::path root = PathOf(folder);
    std::error_code error;
    for (fs::recursive_directory_iterator entry(root, error), end; !error && entry != end;
         entry.increment(error)) {
      // lexically_relative maps each entry to the same place under the copy, root/sub/a.txa to
      // copy/sub/a.txa. The iterator lists a folder before its contents, so each target folder
      // exists before anything is put into it.
      const fs::path target = copy / entry->path().lexically_relative(root);
      std::error_code ignored;
      const bool link = entry->is_symlink(ignored);
      // A link to a folder is passed over: is_symlink keeps it out of this branch, and
      // is_regular_file, which follows links, is false for it. Sockets, devices and broken links
      // are passed over too.
      if (!link && entry->is_directory(ignored)) {
        if (!MakeFolder(target, Utf8Of(entry->path()))) return false;
      } else if (entry->is_regular_file(ignored)) {
        const std::string name = Utf8Of(entry->path());
        // The first entry that fails ends the whole mirror.
        if (!(IsExportName(name) ? Convert(name, target) : CopyAsItIs(entry->path(), target))) {
          return false;
        }
      }
    }
    if (!error) return true;
    Report(errors_, folder, "cannot read the folder: " + error.message());
    return false;
  }

  bool quiet_;
  std::FILE* errors_;
  RunFiles run_;
};

}  // namespace

int RunCompare(const CommandLine& command_line, std::FILE* errors) {
  std::vector<std::string> command = command_line.program_command;
  // The sides are the last two words of the program's command, so the command must hold at least
  // two words; Prepare overwrites these two words with the copies' paths.
  const std::size_t old_at = command.size() - 2;
  const std::size_t new_at = command.size() - 1;
  const std::string old_name = command[old_at];
  const std::string new_name = command[new_at];
  const SideKind old_kind = KindOf(old_name);
  const SideKind new_kind = KindOf(new_name);
  // One folder makes this a folder comparison, which a missing side then follows.
  const bool folders = old_kind == SideKind::Folder || new_kind == SideKind::Folder;

  std::string folder;
  // The cleanup clears the name after removing the folder, so running it a second time does
  // nothing; before a folder is made it also does nothing.
  LaunchGuard guard([&folder] {
    if (!folder.empty()) RemoveFolder(folder);
    folder.clear();
  });
  // A pair with no folder and no export name goes to the program untouched, without a temporary
  // folder.
  if (folders || IsExportName(old_name) || IsExportName(new_name)) {
    if (folders && (old_kind == SideKind::File || new_kind == SideKind::File)) {
      Report(errors, old_kind == SideKind::File ? old_name : new_name,
             "cannot be compared with a folder");
      return EXIT_COMPARE_TROUBLE;
    }
    PrivateFolderFailure failure;
    const auto made = MakePrivateFolder(failure);
    if (!made) {
      Report(errors, failure.folder, "cannot make a temporary folder: " + failure.reason);
      return EXIT_COMPARE_TROUBLE;
    }
    // The name is stored before any copy is made, so the cleanup also removes copies that were
    // only half made.
    folder = *made;
    Copies copies(command_line, errors);
    const fs::path root = PathOf(folder);
    // The old side is prepared first; when it fails, the new side is never tried.
    if (!copies.Prepare(old_name, old_kind, new_name, folders, root / "old", command[old_at]) ||
        !copies.Prepare(new_name, new_kind, old_name, folders, root / "new", command[new_at])) {
      guard.Finish();
      return EXIT_COMPARE_TROUBLE;
    }
  }
  guard.EndIfInterrupted();
  const ProgramEnd end = guard.RunAndWait(command);
  guard.Finish();
  if (!end.started) Report(errors, command[0], "cannot run: " + end.failure);
  return end.status;
}

}  // namespace identstrip::cli
