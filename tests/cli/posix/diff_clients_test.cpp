// The recipes of "Compare in your diff tool" with the real clients: git's
// difftool and setup command, Subversion and Mercurial, each starting the
// stand-in (or diff) through --compare.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/cli/compare_stand_in.h"

namespace identstrip::cli::testing {
namespace {
namespace fs = std::filesystem;

constexpr char OLD[] = "!!> IDENT(1),PRE(APP)\r\nsame\r\nold line\r\n";
constexpr char OLD_CONVERTED[] = "!!> PRE(APP)\r\nsame\r\nold line\r\n";
constexpr char IDENTS_ONLY[] = "!!> IDENT(77),PRE(APP)\r\nsame\r\nold line\r\n";
constexpr char NEW[] = "!!> IDENT(78),PRE(APP)\r\nsame\r\nnew line\r\n";
constexpr char NEW_CONVERTED[] = "!!> PRE(APP)\r\nsame\r\nnew line\r\n";

class DiffClients : public ::testing::Test {
 protected:
  void SetUp() override {
    // The programs by their names alone, as the recipes have them; no user
    // or system configuration of the machine.
    // The diff programs of the recipes are the stand-in under their names.
    const char* path = std::getenv("PATH");
    const fs::path tools = home_.Path() / "tools";
    fs::create_directories(tools);
    for (const char* tool : {"meld", "kdiff3", "vimdiff", "code", "bcompare"}) {
      fs::create_symlink(StandInPath(), tools / tool);
    }
    environment_ = runs_.Environment(0);
    for (const auto& variable :
         {"PATH=" + tools.string() + ":" + fs::path(CliPath()).parent_path().string() + ":" +
              (path != nullptr ? path : "/usr/bin:/bin"),
          "HOME=" + home_.Path().string(), std::string("GIT_CONFIG_NOSYSTEM=1"),
          std::string("GIT_AUTHOR_NAME=Test"), std::string("GIT_AUTHOR_EMAIL=test@example.invalid"),
          std::string("GIT_COMMITTER_NAME=Test"),
          std::string("GIT_COMMITTER_EMAIL=test@example.invalid"), std::string("GIT_PAGER=cat"),
          "HGRCPATH=" + (home_.Path() / "hgrc").string(), std::string("HGUSER=Test"),
          std::string("HGPLAIN=1"), std::string("LC_ALL=C.UTF-8")}) {
      environment_.push_back(variable);
    }
    WriteBytes(home_.Path() / "hgrc", "[extensions]\nextdiff =\n");
  }

  ProcessResult Run(const std::string& program, const std::vector<std::string>& arguments,
                    const fs::path& folder) {
    return RunProgram(program, arguments, {.folder = folder, .environment = environment_});
  }

  // Runs a client that must succeed, and gives its standard output.
  std::string Ok(const std::string& program, const std::vector<std::string>& arguments,
                 const fs::path& folder, int expected = 0) {
    const auto result = Run(program, arguments, folder);
    EXPECT_EQ(result.exit_code, expected) << program << " failed: " << result.errors;
    return result.output;
  }

  // The stand-in was given two files, the second named `name`, holding the
  // conversions of the old and the new side.
  void ExpectTheConvertedPair(const std::string& name) {
    const auto record = runs_.Record();
    ASSERT_TRUE(record.ran);
    ASSERT_EQ(record.arguments.size(), 2u);
    EXPECT_EQ(PathOf(record.arguments[1]).filename(), name);
    EXPECT_EQ(record.Bytes(1), OLD_CONVERTED);
    EXPECT_EQ(record.Bytes(2), NEW_CONVERTED);
  }

  fs::path Repository() const { return runs_.Work() / "repository"; }
  std::string Git(const std::vector<std::string>& arguments, int expected = 0) {
    return Ok("git", arguments, Repository(), expected);
  }
  void GitRepository() {
    fs::create_directories(Repository());
    Git({"init", "-q"});
  }
  void Commit(const std::string& message) {
    Git({"add", "-A"});
    Git({"commit", "-q", "-m", message});
  }
  void Write(const std::string& name, std::string_view bytes) {
    fs::create_directories((Repository() / name).parent_path());
    WriteBytes(Repository() / name, bytes);
  }

  CompareRuns runs_;
  TempDir home_;
  std::vector<std::string> environment_;
};

// A folder compare of two exports side by side.
TEST_F(DiffClients, FoldersOfExports) {
  fs::create_directories(runs_.Work() / "exports-2025");
  fs::create_directories(runs_.Work() / "exports-2026");
  WriteBytes(runs_.Work() / "exports-2025" / "Sales.TXA", OLD);
  WriteBytes(runs_.Work() / "exports-2026" / "Sales.TXA", NEW);
  Ok(CliPath(), {"--compare", "meld", "exports-2025", "exports-2026"}, runs_.Work());
  const auto record = runs_.Record();
  ASSERT_TRUE(record.ran);
  EXPECT_EQ(record.Bytes(1, "Sales.TXA"), OLD_CONVERTED);
  EXPECT_EQ(record.Bytes(2, "Sales.TXA"), NEW_CONVERTED);
}

TEST_F(DiffClients, GitDifftoolSetUpByGitInstall) {
  GitRepository();
  Write("APP.TXA", OLD);
  Write("notes.c", "int x;\n");
  Commit("first");
  Write("APP.TXA", NEW);
  Write("notes.c", "int y;\n");
  const std::string installed = Ok(CliPath(), {"--git-install", "--compare", "meld"}, Repository());
  EXPECT_NE(installed.find("set difftool.clarion.cmd = identstrip-cli --compare meld "
                           "\"$LOCAL\" \"$REMOTE\"\n"),
            std::string::npos)
      << installed;

  Git({"difftool", "-y", "-t", "clarion", "--", "APP.TXA"});
  ExpectTheConvertedPair("APP.TXA");

  // A difftool for every file still shows a .c file as it is.
  fs::remove_all(runs_.RecordFolder());
  Git({"difftool", "-y", "-t", "clarion", "--", "notes.c"});
  auto record = runs_.Record();
  ASSERT_TRUE(record.ran);
  EXPECT_EQ(record.Bytes(2), "int y;\n");

  // Both sides at once, as two folders.
  fs::remove_all(runs_.RecordFolder());
  Git({"difftool", "--dir-diff", "-t", "clarion"});
  record = runs_.Record();
  ASSERT_TRUE(record.ran);
  EXPECT_EQ(record.Bytes(1, "APP.TXA"), OLD_CONVERTED);
  EXPECT_EQ(record.Bytes(2, "APP.TXA"), NEW_CONVERTED);
  EXPECT_EQ(record.Bytes(1, "notes.c"), "int x;\n");
  EXPECT_EQ(record.Bytes(2, "notes.c"), "int y;\n");
  EXPECT_EQ(record.modes.at("2/APP.TXA"), "read-only");
  EXPECT_EQ(FilesIn(runs_.Temporary()), std::vector<std::string>());
  // The work tree is as it was.
  EXPECT_EQ(ReadBytes(Repository() / "APP.TXA"), NEW);
}

// Each tool of the recipes, named as the recipe names it, with its waiting
// option; installed again, the difftool takes the new program.
TEST_F(DiffClients, GitDifftoolRecipes) {
  GitRepository();
  Write("APP.TXA", OLD);
  Commit("first");
  Write("APP.TXA", NEW);
  for (const std::vector<std::string>& tool :
       {std::vector<std::string>{"meld"}, std::vector<std::string>{"kdiff3"},
        std::vector<std::string>{"vimdiff"}, std::vector<std::string>{"code", "--wait", "--diff"},
        std::vector<std::string>{"bcompare"}}) {
    SCOPED_TRACE(tool[0]);
    std::vector<std::string> install = {"--git-install", "--compare"};
    install.insert(install.end(), tool.begin(), tool.end());
    Ok(CliPath(), install, Repository());
    fs::remove_all(runs_.RecordFolder());
    Git({"difftool", "-y", "-t", "clarion"});
    const auto record = runs_.Record();
    ASSERT_TRUE(record.ran);
    ASSERT_EQ(record.arguments.size(), tool.size() + 1);
    EXPECT_EQ(std::vector<std::string>(record.arguments.begin(), record.arguments.end() - 2),
              std::vector<std::string>(tool.begin() + 1, tool.end()));
    EXPECT_EQ(record.Bytes(tool.size()), OLD_CONVERTED);
    EXPECT_EQ(record.Bytes(tool.size() + 1), NEW_CONVERTED);
  }
}

TEST_F(DiffClients, GitLogAfterGitInstallShowsRealChangesOnly) {
  GitRepository();
  Write("APP.TXA", OLD);
  Commit("first");
  Ok(CliPath(), {"--git-install"}, Repository());
  Commit("attributes");
  Write("APP.TXA", IDENTS_ONLY);
  Commit("idents only");
  Write("APP.TXA", NEW);
  Commit("real change");

  const std::string idents = Git({"log", "-p", "-1", "--format=%s", "HEAD~1"});
  EXPECT_EQ(idents.find("\n-"), std::string::npos) << idents;
  EXPECT_EQ(idents.find("\n+"), std::string::npos) << idents;
  const std::string real = Git({"log", "-p", "-1", "--format=%s", "HEAD"});
  EXPECT_NE(real.find("\n-old line\r\n+new line\r\n"), std::string::npos) << real;
  EXPECT_EQ(real.find("IDENT"), std::string::npos) << real;
  EXPECT_EQ(Git({"config", "--get", "diff.clarion.cachetextconv"}), "true\n");
}

// Run twice, the setup changes nothing more; taken out, the settings and
// .gitattributes are byte for byte what they were, the user's own lines
// kept.
TEST_F(DiffClients, GitInstallTwiceThenUninstallLeavesEverythingAsBefore) {
  GitRepository();
  Git({"config", "diff.other.textconv", "cat"});
  WriteBytes(home_.Path() / ".gitconfig", "[user]\n\tname = Someone\n");
  for (const std::string attributes : {"*.c diff=cpp\n", "*.c diff=cpp", ""}) {
    SCOPED_TRACE(attributes);
    fs::remove(Repository() / ".gitattributes");
    if (!attributes.empty()) WriteBytes(Repository() / ".gitattributes", attributes);
    const std::string config = ReadBytes(Repository() / ".git" / "config");
    const std::string global = ReadBytes(home_.Path() / ".gitconfig");
    for (const std::vector<std::string>& scope :
         {std::vector<std::string>{}, std::vector<std::string>{"--global"}}) {
      auto install = scope;
      install.insert(install.begin(), "--git-install");
      install.insert(install.end(), {"--compare", "meld", "--label", "it's"});
      auto uninstall = scope;
      uninstall.insert(uninstall.begin(), "--git-uninstall");
      Ok(CliPath(), install, Repository());
      EXPECT_EQ(Ok(CliPath(), install, Repository()),
                "git is set up already; nothing was changed\n");
      EXPECT_EQ(Git({"config", "--get", "difftool.clarion.cmd"}),
                "identstrip-cli --compare meld --label 'it'\\''s' \"$LOCAL\" \"$REMOTE\"\n");
      Ok(CliPath(), uninstall, Repository());
    }
    EXPECT_EQ(ReadBytes(Repository() / ".git" / "config"), config);
    EXPECT_EQ(ReadBytes(home_.Path() / ".gitconfig"), global);
    EXPECT_EQ(fs::exists(Repository() / ".gitattributes"), !attributes.empty());
    if (!attributes.empty()) {
      EXPECT_EQ(ReadBytes(Repository() / ".gitattributes"), attributes);
    }
  }
}

// A setting of the user's own is never overwritten, nor taken out.
TEST_F(DiffClients, GitInstallLeavesTheUsersOwnSettings) {
  GitRepository();
  Git({"config", "diff.clarion.textconv", "my-converter"});
  const std::string config = ReadBytes(Repository() / ".git" / "config");
  const auto refused = Run(CliPath(), {"--git-install"}, Repository());
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(refused.errors,
            "identstrip-cli: diff.clarion.textconv is set to my-converter already; nothing was "
            "changed\n");
  EXPECT_EQ(ReadBytes(Repository() / ".git" / "config"), config);
  EXPECT_FALSE(fs::exists(Repository() / ".gitattributes"));
  EXPECT_EQ(Ok(CliPath(), {"--git-uninstall"}, Repository()),
            "left diff.clarion.textconv as it is: my-converter\n"
            "nothing of identstrip-cli's was set up; nothing was changed\n");
  EXPECT_EQ(ReadBytes(Repository() / ".git" / "config"), config);

  const auto outside = Run(CliPath(), {"--git-install"}, runs_.Work());
  EXPECT_EQ(outside.exit_code, 1);
  EXPECT_NE(outside.errors.find("identstrip-cli: not in a git work tree; --global sets git up "
                                "for your user\n"),
            std::string::npos)
      << outside.errors;
}

// svn hands its own options and labels to the program: with diff -u the
// output is a unified diff of the real change under svn's labels.
TEST_F(DiffClients, SvnDiffCmd) {
  const fs::path server = runs_.Work() / "server";
  const fs::path checkout = runs_.Work() / "checkout";
  Ok("svnadmin", {"create", server.string()}, runs_.Work());
  const std::string config = "--config-dir=" + (home_.Path() / "svn").string();
  Ok("svn", {config, "checkout", "-q", "file://" + server.string(), checkout.string()},
     runs_.Work());
  WriteBytes(checkout / "APP.TXA", OLD);
  Ok("svn", {config, "add", "-q", "APP.TXA"}, checkout);
  Ok("svn", {config, "commit", "-q", "-m", "first", "--username", "test"}, checkout);
  WriteBytes(checkout / "APP.TXA", NEW);

  const std::string diff = Ok(
      "svn", {config, "diff", "--diff-cmd", "identstrip-cli", "-x", "--compare diff -u"}, checkout);
  EXPECT_NE(diff.find("--- APP.TXA\t(revision 1)\n+++ APP.TXA\t(working copy)\n"),
            std::string::npos)
      << diff;
  EXPECT_NE(diff.find("\n-old line\r\n+new line\r\n"), std::string::npos) << diff;
  EXPECT_EQ(diff.find("IDENT"), std::string::npos) << diff;

  // A window takes the labels too.
  Ok("svn", {config, "diff", "--diff-cmd", "identstrip-cli", "-x", "--compare meld"}, checkout);
  const auto record = runs_.Record();
  ASSERT_TRUE(record.ran);
  ASSERT_EQ(record.arguments.size(), 6u);
  EXPECT_EQ(record.arguments[0], "-L");
  EXPECT_EQ(record.arguments[1], "APP.TXA\t(revision 1)");
  EXPECT_EQ(record.arguments[3], "APP.TXA\t(working copy)");
  EXPECT_EQ(record.Bytes(5), OLD_CONVERTED);
  EXPECT_EQ(record.Bytes(6), NEW_CONVERTED);
}

// Mercurial's extdiff passes the two files when one changed and two folders
// when several did.
TEST_F(DiffClients, MercurialExtdiff) {
  fs::create_directories(Repository());
  Ok("hg", {"init"}, Repository());
  WriteBytes(Repository() / ".hg" / "hgrc",
             "[extdiff]\ncmd.clarion = identstrip-cli\nopts.clarion = --compare meld\n");
  Write("APP.TXA", OLD);
  Write("dict.txd", OLD);
  Ok("hg", {"commit", "-q", "-A", "-m", "first"}, Repository());

  // extdiff exits with 1 when it had changes to show, whatever the program said.
  Write("APP.TXA", NEW);
  Ok("hg", {"clarion"}, Repository(), 1);
  ExpectTheConvertedPair("APP.TXA");

  fs::remove_all(runs_.RecordFolder());
  Write("dict.txd", NEW);
  Ok("hg", {"extdiff", "-p", "identstrip-cli", "-o", "--compare", "-o", "meld"}, Repository(), 1);
  const auto record = runs_.Record();
  ASSERT_TRUE(record.ran);
  ASSERT_EQ(record.arguments.size(), 2u);
  EXPECT_EQ(record.Bytes(1, "APP.TXA"), OLD_CONVERTED);
  EXPECT_EQ(record.Bytes(2, "APP.TXA"), NEW_CONVERTED);
  EXPECT_EQ(record.Bytes(1, "dict.txd"), OLD_CONVERTED);
  EXPECT_EQ(record.Bytes(2, "dict.txd"), NEW_CONVERTED);
  EXPECT_EQ(FilesIn(runs_.Temporary()), std::vector<std::string>());
}

}  // namespace
}  // namespace identstrip::cli::testing
