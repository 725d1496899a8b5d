// identstrip.exe as a file: a 32-bit GUI program that runs on a bare Windows,
// with its icon; both programs' version blocks.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
// After windows.h, which it needs.
#include <winver.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "ui/toolkit/win32/resource_ids.h"

namespace {

// The path of the program under test, as the macro IDENTSTRIP_EXE gives it. Every test here reads
// that file.
const char* const PROGRAM = IDENTSTRIP_EXE;

// Reads the whole file. A file that cannot be opened gives an empty vector, which the size check
// in the first test catches.
std::vector<char> ReadProgram() {
  std::ifstream file(PROGRAM, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Copies a T out of the bytes at offset. When the copy would run past the end, it returns a
// value-initialised T instead, so a short file reads as zeros.
template <typename T>
T At(const std::vector<char>& bytes, std::size_t offset) {
  T value{};
  if (offset + sizeof(T) <= bytes.size()) std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return value;
}

// The names of the DLLs the program imports, in capitals.
std::set<std::string> ImportedDlls(const std::vector<char>& bytes) {
  // e_lfanew in the DOS header gives the offset of the NT headers. The section table follows the
  // optional header, whose size the file header states.
  const auto nt = static_cast<std::size_t>(At<IMAGE_DOS_HEADER>(bytes, 0).e_lfanew);
  const auto headers = At<IMAGE_NT_HEADERS32>(bytes, nt);
  const std::size_t sections =
      nt + offsetof(IMAGE_NT_HEADERS32, OptionalHeader) + headers.FileHeader.SizeOfOptionalHeader;
  // A virtual address as an offset into the file.
  const auto file_offset = [&](DWORD address) -> std::size_t {
    // Maps a relative virtual address through the section that holds it. For example, address
    // 0x2010 in a section at 0x2000 whose raw data starts at 0x800 lies at file offset 0x810. An
    // address in no section maps to bytes.size(), where At reads zeros.
    for (WORD i = 0; i < headers.FileHeader.NumberOfSections; ++i) {
      const auto section =
          At<IMAGE_SECTION_HEADER>(bytes, sections + i * sizeof(IMAGE_SECTION_HEADER));
      if (address >= section.VirtualAddress &&
          address < section.VirtualAddress + section.SizeOfRawData) {
        return address - section.VirtualAddress + section.PointerToRawData;
      }
    }
    return bytes.size();
  };
  std::set<std::string> names;
  const DWORD imports =
      headers.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;
  // The import directory is an array of descriptors ended by one whose Name is zero. A directory
  // that maps to no section reads as zeros and ends the loop at once.
  for (std::size_t entry = file_offset(imports);; entry += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
    const auto descriptor = At<IMAGE_IMPORT_DESCRIPTOR>(bytes, entry);
    if (descriptor.Name == 0) break;
    std::string name(bytes.data() + std::min(file_offset(descriptor.Name), bytes.size()));
    // Upper-cased, because DLL names compare without regard to case, so that each name meets the
    // capital names in the list below.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    names.insert(name);
  }
  return names;
}

TEST(ProgramFileTest, IsA32BitGuiProgramThatNeedsOnlyTheSystemsDlls) {
  const std::vector<char> bytes = ReadProgram();
  // An empty read, as when the file is missing, stops here before any header is read.
  ASSERT_GT(bytes.size(), 4096u) << PROGRAM;
  // Together these four checks require a PE file for x86, with a 32-bit optional header, built for
  // the GUI subsystem rather than the console.
  const auto headers = At<IMAGE_NT_HEADERS32>(bytes, At<IMAGE_DOS_HEADER>(bytes, 0).e_lfanew);
  EXPECT_EQ(headers.Signature, static_cast<DWORD>(IMAGE_NT_SIGNATURE));
  EXPECT_EQ(headers.FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
  EXPECT_EQ(headers.OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR32_MAGIC);
  EXPECT_EQ(headers.OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
  // Linked statically: no C++ or GCC runtime DLL has to travel with it.
  const std::set<std::string> system = {"KERNEL32.DLL", "USER32.DLL",   "GDI32.DLL",
                                        "COMCTL32.DLL", "COMDLG32.DLL", "MSVCRT.DLL",
                                        "ADVAPI32.DLL", "SHELL32.DLL",  "OLE32.DLL"};
  // Every imported DLL must be in the list, and the message names the first one that is not.
  for (const std::string& dll : ImportedDlls(bytes)) {
    EXPECT_TRUE(system.count(dll)) << dll << " is not part of Windows";
  }
}

// Reads one string from the block's string table for 040904E4. A missing entry reads as "(none)"
// so that a failed comparison shows a readable value.
std::string VersionString(const std::vector<char>& block, const char* name) {
  char* value = nullptr;
  UINT length = 0;
  const std::string path = std::string("\\StringFileInfo\\040904E4\\") + name;
  if (!VerQueryValueA(block.data(), path.c_str(), reinterpret_cast<void**>(&value), &length)) {
    return "(none)";
  }
  // length counts the terminating NUL, which is dropped here. A zero length gives an empty string.
  return std::string(value, length > 0 ? length - 1 : 0);
}

// Each program with a readable description of its own (Explorer shows it
// in the file's properties, Task Manager in its list), the same version.
TEST(ProgramFileTest, BothCarryTheirVersionBlocks) {
  // Both programs must carry the same version numbers, each with its own description and original
  // file name.
  const struct {
    const char* path;
    const char* description;
    const char* file_name;
  } programs[] = {
      {PROGRAM, "Strip IDENTs from TXD/TXA files", "identstrip.exe"},
      {IDENTSTRIP_CLI_EXE, "Strip IDENTs from TXD/TXA on the command line", "identstrip-cli.exe"},
  };
  for (const auto& program : programs) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(program.path, &ignored);
    ASSERT_GT(size, 0u) << program.path;
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoA(program.path, 0, size, block.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The root query "\\" yields the fixed part of the block, which holds the version as two
    // DWORDs.
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    // MAKELONG puts its second argument in the high word, so MAKELONG(3, 1) is 1 high and 3 low.
    EXPECT_EQ(fixed->dwFileVersionMS, static_cast<DWORD>(MAKELONG(3, 1))) << program.path;  // 1.3
    EXPECT_EQ(fixed->dwFileVersionLS, static_cast<DWORD>(MAKELONG(0, 0))) << program.path;  // .0.0
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
    EXPECT_EQ(VersionString(block, "FileDescription"), program.description);
    EXPECT_EQ(VersionString(block, "FileVersion"), "1.3.0.0");
    EXPECT_EQ(VersionString(block, "OriginalFilename"), program.file_name);
  }
}

TEST(ProgramFileTest, CarriesTheApplicationIcon) {
  // Loaded as a data file, the program gives up its resources without any of its code running.
  HMODULE program = LoadLibraryExA(PROGRAM, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(program, nullptr);
  EXPECT_NE(FindResourceA(program, MAKEINTRESOURCEA(IDENTSTRIP_APPLICATION_ICON), RT_GROUP_ICON),
            nullptr);
  // Each of the three sizes must load from the icon group, and each icon loaded is destroyed
  // again.
  for (int side : {16, 32, 48}) {
    HANDLE icon = LoadImageA(program, MAKEINTRESOURCEA(IDENTSTRIP_APPLICATION_ICON), IMAGE_ICON,
                             side, side, LR_DEFAULTCOLOR);
    EXPECT_NE(icon, nullptr) << side;
    if (icon != nullptr) DestroyIcon(static_cast<HICON>(icon));
  }
  FreeLibrary(program);
}

}  // namespace
