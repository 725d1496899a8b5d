// The application manifests of identstrip.exe and identstrip-cli.exe, read
// out of the built programs' resources, where the system reads them.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/win32/manifest_elements.h"

namespace identstrip::testing {
namespace {

using ::testing::IsEmpty;

// name labels the test instance and path is the file whose manifest is read.
struct Program {
  const char* name;
  const char* path;
};

// googletest calls this to print a parameter, so failures show the program's name rather than raw
// bytes.
void PrintTo(const Program& program, std::ostream* out) {
  *out << program.name;
}

const Program WINDOW_PROGRAM{"identstrip", IDENTSTRIP_EXE};
const Program COMMAND_LINE_PROGRAM{"identstrip_cli", IDENTSTRIP_CLI_EXE};

// The text of the program's resource 1 of type 24 (RT_MANIFEST).
std::string ManifestOf(const Program& program) {
  // Returns empty text when the program cannot be loaded or has no such resource, and ElementsOf
  // reports that as a failure.
  HMODULE module = LoadLibraryExA(program.path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (module == nullptr) return {};
  std::string text;
  if (HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24))) {
    const DWORD size = SizeofResource(module, found);
    if (HGLOBAL loaded = LoadResource(module, found)) {
      // SizeofResource bounds the copy, and the text is copied out before FreeLibrary releases the
      // module that holds it.
      text.assign(static_cast<const char*>(LockResource(loaded)), size);
    }
  }
  FreeLibrary(module);
  return text;
}

std::vector<ManifestElement> ElementsOf(const Program& program) {
  const std::string manifest = ManifestOf(program);
  // These are non-fatal expectations, so a test goes on with an empty list and then fails on its
  // own count checks. A parse failure also prints the whole manifest.
  EXPECT_FALSE(manifest.empty()) << "no manifest in " << program.path;
  auto elements = ReadManifestElements(manifest);
  EXPECT_TRUE(elements.has_value()) << "tags that do not nest:\n" << manifest;
  return elements.value_or(std::vector<ManifestElement>{});
}

// Returns every element whose full path equals path, in document order. An element with the same
// name at another depth does not match.
std::vector<ManifestElement> At(const std::vector<ManifestElement>& elements,
                                const std::string& path) {
  std::vector<ManifestElement> found;
  std::copy_if(elements.begin(), elements.end(), std::back_inserter(found),
               [&path](const ManifestElement& element) { return element.path == path; });
  return found;
}

// A missing attribute reads "(none)", so a failed comparison shows it as missing rather than
// empty.
std::string Attribute(const ManifestElement& element, const std::string& name) {
  const auto found = element.attributes.find(name);
  return found != element.attributes.end() ? found->second : "(none)";
}

class ProgramManifestTest : public ::testing::TestWithParam<Program> {};

TEST_P(ProgramManifestTest, IsOneTheSystemAccepts) {
  ACTCTXA context{};
  context.cbSize = sizeof(context);
  context.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
  context.lpSource = GetParam().path;
  context.lpResourceName = MAKEINTRESOURCEA(1);
  // CreateActCtxA parses the manifest as the system loader does, so a manifest the system rejects
  // fails here with its error code, before any element check.
  HANDLE activation = CreateActCtxA(&context);
  ASSERT_NE(activation, INVALID_HANDLE_VALUE) << GetLastError();
  ReleaseActCtx(activation);

  const auto elements = ElementsOf(GetParam());
  const auto root = At(elements, "assembly");
  // Requires exactly one root element named assembly.
  ASSERT_EQ(root.size(), 1u);
  EXPECT_EQ(Attribute(root[0], "xmlns"), "urn:schemas-microsoft-com:asm.v1");
  EXPECT_EQ(Attribute(root[0], "manifestVersion"), "1.0");
  const auto identity = At(elements, "assembly/assemblyIdentity");
  ASSERT_EQ(identity.size(), 1u);
  // Must equal the FileVersion that BothCarryTheirVersionBlocks checks in the version block.
  EXPECT_EQ(Attribute(identity[0], "version"), "1.3.0.0") << "the version block's";
  EXPECT_EQ(Attribute(identity[0], "processorArchitecture"), "x86");
}

TEST_P(ProgramManifestTest, NamesWindows7To11AsTheSystemsItWasMadeFor) {
  std::set<std::string> systems;
  // Collected into a set, so the order and any repeats of the supportedOS entries do not matter,
  // but each Id must be present and no other.
  for (const auto& os :
       At(ElementsOf(GetParam()), "assembly/compatibility/application/supportedOS")) {
    systems.insert(Attribute(os, "Id"));
  }
  EXPECT_EQ(systems, (std::set<std::string>{
                         "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // Windows 7
                         "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // Windows 8
                         "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // Windows 8.1
                         "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // Windows 10 and 11
                     }));
  // The manifest is read a second time for the namespace check.
  const auto compatibility = At(ElementsOf(GetParam()), "assembly/compatibility");
  ASSERT_EQ(compatibility.size(), 1u);
  EXPECT_EQ(Attribute(compatibility[0], "xmlns"), "urn:schemas-microsoft-com:compatibility.v1");
}

TEST_P(ProgramManifestTest, RunsAsItsInvokerWithoutUiAccess) {
  const auto elements = ElementsOf(GetParam());
  const auto trust = At(elements, "assembly/trustInfo");
  ASSERT_EQ(trust.size(), 1u);
  EXPECT_EQ(Attribute(trust[0], "xmlns"), "urn:schemas-microsoft-com:asm.v3");
  const auto level =
      At(elements, "assembly/trustInfo/security/requestedPrivileges/requestedExecutionLevel");
  ASSERT_EQ(level.size(), 1u);
  EXPECT_EQ(Attribute(level[0], "level"), "asInvoker");
  EXPECT_EQ(Attribute(level[0], "uiAccess"), "false");
}

// Text stays in the system's ANSI code page: no code page of its own.
TEST_P(ProgramManifestTest, KeepsTheSystemsCodePage) {
  for (const auto& element : ElementsOf(GetParam())) {
    // Checks every element at any depth, so an activeCodePage anywhere fails.
    EXPECT_FALSE(element.path.ends_with("activeCodePage")) << element.path;
  }
}

// Where Windows allows paths longer than MAX_PATH, both programs take them;
// they hold full paths to 260 characters themselves.
TEST_P(ProgramManifestTest, IsAwareOfLongPaths) {
  const auto aware =
      At(ElementsOf(GetParam()), "assembly/application/windowsSettings/longPathAware");
  ASSERT_EQ(aware.size(), 1u);
  EXPECT_EQ(Attribute(aware[0], "xmlns"), "http://schemas.microsoft.com/SMI/2016/WindowsSettings");
  // The setting is the element's trimmed text, so white space around true in the manifest still
  // passes.
  EXPECT_EQ(aware[0].text, "true");
}

// Runs each TEST_P for both programs, named by Program::name, e.g.
// BothPrograms/ProgramManifestTest.IsAwareOfLongPaths/identstrip_cli. Such names allow only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(BothPrograms, ProgramManifestTest,
                         ::testing::Values(WINDOW_PROGRAM, COMMAND_LINE_PROGRAM),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WindowProgramManifestTest, AsksForTheCommonControlsOfTheVisualStyles) {
  const auto dependencies =
      At(ElementsOf(WINDOW_PROGRAM), "assembly/dependency/dependentAssembly/assemblyIdentity");
  ASSERT_EQ(dependencies.size(), 1u);
  // The whole attribute map is compared, so an extra or a missing attribute fails too.
  EXPECT_EQ(dependencies[0].attributes, (std::map<std::string, std::string>{
                                            {"type", "win32"},
                                            {"name", "Microsoft.Windows.Common-Controls"},
                                            {"version", "6.0.0.0"},
                                            {"processorArchitecture", "*"},
                                            {"publicKeyToken", "6595b64144ccf1df"},
                                            {"language", "*"},
                                        }));
}

// PerMonitorV2 where the system knows it (Windows 10 1703 on), PerMonitor
// on 1607, which reads dpiAwareness but knows no PerMonitorV2, true/pm before.
TEST(WindowProgramManifestTest, IsAwareOfTheDpiOfEachMonitor) {
  const auto elements = ElementsOf(WINDOW_PROGRAM);
  const auto application = At(elements, "assembly/application");
  ASSERT_EQ(application.size(), 1u);
  EXPECT_EQ(Attribute(application[0], "xmlns"), "urn:schemas-microsoft-com:asm.v3");
  const auto awareness = At(elements, "assembly/application/windowsSettings/dpiAwareness");
  ASSERT_EQ(awareness.size(), 1u);
  // The text is compared whole, so the order PerMonitorV2 then PerMonitor and the ", " between
  // them must match exactly.
  EXPECT_EQ(awareness[0].text, "PerMonitorV2, PerMonitor");
  EXPECT_EQ(Attribute(awareness[0], "xmlns"),
            "http://schemas.microsoft.com/SMI/2016/WindowsSettings");
  const auto aware = At(elements, "assembly/application/windowsSettings/dpiAware");
  ASSERT_EQ(aware.size(), 1u);
  EXPECT_EQ(aware[0].text, "true/pm");
  // dpiAware lives in the 2005 namespace, unlike dpiAwareness and longPathAware.
  EXPECT_EQ(Attribute(aware[0], "xmlns"), "http://schemas.microsoft.com/SMI/2005/WindowsSettings");
}

TEST(CommandLineProgramManifestTest, AsksForNothingAWindowNeeds) {
  const auto elements = ElementsOf(COMMAND_LINE_PROGRAM);
  // Having no dependency element at all means the command-line program asks for no common-controls
  // assembly.
  EXPECT_THAT(At(elements, "assembly/dependency"), IsEmpty());
  // Of the application's settings only the long paths, which are no window's.
  for (const auto& element : elements) {
    if (element.path.starts_with("assembly/application/windowsSettings/")) {
      // Any other windowsSettings child, such as dpiAware, fails here.
      EXPECT_EQ(element.path, "assembly/application/windowsSettings/longPathAware");
    }
  }
}

}  // namespace
}  // namespace identstrip::testing
