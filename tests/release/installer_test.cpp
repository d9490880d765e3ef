// The installer as a user and Windows meet it: silent install and uninstall,
// the files, shortcut and Add/Remove Programs entry it leaves, the installed
// program's window, an upgrade in place, and the folders it must refuse.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which they need.
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <tlhelp32.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane {
namespace {

// The path is relative to HKEY_CURRENT_USER, which each registry helper below passes, so the tests
// look at a per-user entry.
constexpr std::wstring_view kUninstallKey =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tolvane";
// One text serves as the shortcut's file name, the DisplayName value and the window's caption, so
// a change here changes all three expectations.
constexpr std::wstring_view kCaption = L"Tolvane工具";
// What the folder holds once installed.
const std::vector<std::wstring> kInstalledFiles = {
    L"Tolvane.exe", L"LICENSE.txt", L"README.txt", L"THIRD-PARTY-NOTICES.txt",
    L"Uninstall.exe"};
// What the tests put into an installed folder as a user's own.
constexpr std::wstring_view kUsersFile = L"notes.txt";
// Each wait gets this limit afresh: Uninstall can spend it once on the process and once more on
// the copies, 120 seconds together.
constexpr DWORD kTimeoutMs = 60000;  // only catches a hang

// Converts in two passes, the first without a buffer to learn the length. The byte count is passed
// explicitly, so no terminator is counted: the 13 UTF-8 bytes of "Tolvane工具" become 9 wide
// characters.
std::wstring Widen(std::string_view utf8) {
  const int length = MultiByteToWideChar(
      CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                      wide.data(), length);
  return wide;
}

// A path of the build machine, as Wine reaches it through drive Z:.
std::wstring BuildPath(std::string_view path) {
  // Expects an absolute Unix path: "/out/a.exe" becomes "Z:\out\a.exe". Without the leading slash
  // the result would be relative to the current folder of drive Z:.
  std::wstring wide = Widen(path);
  for (wchar_t& c : wide) {
    if (c == L'/') c = L'\\';
  }
  return L"Z:" + wide;
}

std::wstring KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  std::wstring result;
  if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path))) result = path;
  // The shell allocates the string and leaves it to the caller to free, after a failure too;
  // freeing null does nothing.
  CoTaskMemFree(path);
  return result;
}

// Where a silent install is expected to go when it gets no /D= and finds no earlier install.
std::wstring DefaultFolder() {
  return KnownFolder(FOLDERID_LocalAppData) + L"\\Programs\\Tolvane";
}

std::wstring ShortcutPath() {
  return KnownFolder(FOLDERID_Programs) + L"\\" + std::wstring(kCaption) +
         L".lnk";
}

// A folder of the test's own beside the default one.
std::wstring OtherFolder(std::wstring_view name) {
  // Only forms the path; the folder itself is made by the installer or by the test.
  return KnownFolder(FOLDERID_LocalAppData) + L"\\" + std::wstring(name);
}

// True for a file and for a folder alike, so it also serves to check that a whole folder is gone.
bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Binary mode keeps line ends as they are, so sizes and comparisons are exact. A file that cannot
// be opened gives an empty string, just as an empty file does.
std::string ReadBytes(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content of an existing file. It makes no folders, so the folder has to be
// there first.
bool WriteBytes(const std::wstring& path, std::string_view bytes) {
  std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// Runs `command_line` and waits for it; its exit code, or nullopt if it
// could not start or did not end in time.
std::optional<DWORD> RunAndWait(std::wstring command_line) {
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  // With no application name given, the program is the first token of the command line, hence the
  // quotes callers put around paths. CreateProcessW may write into that buffer, so the string is
  // taken by value.
  if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE, 0,
                      nullptr, nullptr, &startup, &process)) {
    return std::nullopt;
  }
  std::optional<DWORD> exit_code;
  // The code is read only once the process has ended; a process still running would report
  // STILL_ACTIVE (259) as if it were its exit code.
  if (WaitForSingleObject(process.hProcess, kTimeoutMs) == WAIT_OBJECT_0) {
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    exit_code = code;
  } else {
    // A hung process would keep its files open and block the clean-up. The 1 given here does not
    // reach the caller, who gets nullopt.
    TerminateProcess(process.hProcess, 1);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return exit_code;
}

// The arguments are appended as they are, since NSIS wants /D= last and without quotes, even when
// the folder's name has spaces.
std::optional<DWORD> RunInstaller(std::wstring_view arguments) {
  return RunAndWait(L"\"" + BuildPath(TOLVANE_INSTALLER) + L"\" " +
                    std::wstring(arguments));
}

// NSIS's uninstaller copies itself to %TEMP%, starts the copy (Un.exe) and
// returns at once; the copy does the work. True once no copy runs.
bool WaitForUninstallerCopies() {
  const ULONGLONG end = GetTickCount64() + kTimeoutMs;
  while (GetTickCount64() < end) {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    bool running = false;
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless the size is set, and the loop would then see no process and
    // report the copies as finished.
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry)) {
      // The match is by name alone, ignoring case, so a process called Un.exe counts whoever
      // started it.
      if (lstrcmpiW(entry.szExeFile, L"Un.exe") == 0) running = true;
    }
    CloseHandle(snapshot);
    if (!running) return true;
    Sleep(50);
  }
  return false;
}

// Gives the exit code of Uninstall.exe itself, not that of its copy. Nullopt means that it did not
// start, did not end in time, or that a copy was still running at the limit.
std::optional<DWORD> Uninstall(const std::wstring& folder) {
  const std::optional<DWORD> exit_code =
      RunAndWait(L"\"" + folder + L"\\Uninstall.exe\" /S");
  if (!WaitForUninstallerCopies()) return std::nullopt;
  return exit_code;
}

bool KeyExists() {
  HKEY key = nullptr;
  // RegOpenKeyExW needs a terminated string, which a string_view does not promise; the temporary
  // wstring lives until the call is over.
  if (RegOpenKeyExW(HKEY_CURRENT_USER, std::wstring(kUninstallKey).c_str(), 0,
                    KEY_READ, &key) != ERROR_SUCCESS) {
    return false;
  }
  RegCloseKey(key);
  return true;
}

std::optional<std::wstring> RegistryString(const wchar_t* name) {
  wchar_t value[1024];
  DWORD size = sizeof(value);
  // The size goes in as bytes, not characters. A value of another type, or one too long for the
  // 1024 characters, gives nullopt, and RegGetValueW sees to the terminator that the return below
  // relies on.
  if (RegGetValueW(HKEY_CURRENT_USER, std::wstring(kUninstallKey).c_str(), name,
                   RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return std::wstring(value);
}

std::optional<DWORD> RegistryNumber(const wchar_t* name) {
  DWORD value = 0;
  DWORD size = sizeof(value);
  // A number stored as text fails the type filter and gives nullopt, so the tests check the
  // value's type as well.
  if (RegGetValueW(HKEY_CURRENT_USER, std::wstring(kUninstallKey).c_str(), name,
                   RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return value;
}

bool SetRegistryString(const wchar_t* name, const std::wstring& value) {
  // REG_SZ data is measured in bytes with its terminator: "abc" takes (3 + 1) * 2 = 8.
  return RegSetKeyValueW(HKEY_CURRENT_USER, std::wstring(kUninstallKey).c_str(),
                         name, REG_SZ, value.c_str(),
                         static_cast<DWORD>((value.size() + 1) *
                                            sizeof(wchar_t))) == ERROR_SUCCESS;
}

// The program a shortcut starts; empty if it cannot be read.
std::wstring ShortcutTarget(const std::wstring& shortcut) {
  // Needs COM started on this thread, which SetUp does. One shell link object is used through two
  // interfaces: IPersistFile loads the .lnk file, then IShellLinkW tells the path it holds.
  std::wstring target;
  IShellLinkW* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IShellLinkW,
                              reinterpret_cast<void**>(&link)))) {
    return target;
  }
  IPersistFile* file = nullptr;
  if (SUCCEEDED(link->QueryInterface(IID_IPersistFile,
                                     reinterpret_cast<void**>(&file)))) {
    wchar_t path[MAX_PATH] = L"";
    // GetPath also succeeds, with S_FALSE, for a link that holds no path; the target then stays
    // empty.
    if (SUCCEEDED(file->Load(shortcut.c_str(), STGM_READ)) &&
        SUCCEEDED(link->GetPath(path, MAX_PATH, nullptr, 0))) {
      target = path;
    }
    file->Release();
  }
  link->Release();
  return target;
}

// Whatever a test or an earlier, broken run may have left: uninstalled if
// it can be, then removed by name.
void RemoveAnyInstall(const std::vector<std::wstring>& folders) {
  for (const std::wstring& folder : folders) {
    // The uninstaller has to run before the loop below deletes it by name.
    if (Exists(folder + L"\\Uninstall.exe")) Uninstall(folder);
    for (const std::wstring& file : kInstalledFiles) {
      DeleteFileW((folder + L"\\" + file).c_str());
    }
    DeleteFileW((folder + L"\\" + std::wstring(kUsersFile)).c_str());
    // Removes an empty folder only, so one that holds a file not named above stays.
    RemoveDirectoryW(folder.c_str());
  }
  // There is one shortcut and one entry whatever the folder, so they are removed once, after the
  // loop.
  DeleteFileW(ShortcutPath().c_str());
  RegDeleteTreeW(HKEY_CURRENT_USER, std::wstring(kUninstallKey).c_str());
}

// Gives each test a user profile without an install, before and after. The folders, the shortcut
// and the registry key are the real ones of the current user, so two of these tests must not run
// at the same time.
class InstallerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    ASSERT_TRUE(Exists(BuildPath(TOLVANE_INSTALLER)))
        << "the installer was not built: is makensis (nsis) installed?";
    // TearDown does not run when the test program crashes, so the clean-up is needed here too.
    RemoveAnyInstall(Folders());
    // A remaining entry could lead a silent install to an old folder, and the tests of the default
    // folder would fail for the wrong reason.
    ASSERT_FALSE(KeyExists()) << "an earlier install cannot be removed";
  }

  void TearDown() override {
    // Runs after a failed ASSERT as well, so one failure does not spill over into the next test.
    RemoveAnyInstall(Folders());
    CoUninitialize();
  }

  // A test that installs into or fills another folder has to add it here, or the clean-up misses
  // it.
  static std::vector<std::wstring> Folders() {
    return {DefaultFolder(), OtherFolder(L"Tolvane elsewhere"),
            OtherFolder(L"Tolvane decoy")};
  }

  // Wants the folder itself gone, so it does not suit a test that leaves a user's file inside.
  static void ExpectNothingLeft(const std::wstring& folder) {
    EXPECT_FALSE(Exists(folder)) << "the folder is still there";
    EXPECT_FALSE(Exists(ShortcutPath())) << "the shortcut is still there";
    EXPECT_FALSE(KeyExists()) << "the Add/Remove Programs entry is there";
  }
};

TEST_F(InstallerTest, SilentInstallPutsTheProgramShortcutAndEntryInPlace) {
  // Nullopt differs from 0, so an installer that does not start or hangs fails here too.
  ASSERT_EQ(RunInstaller(L"/S"), 0u);
  const std::wstring folder = DefaultFolder();
  std::uintmax_t total = 0;
  for (const std::wstring& file : kInstalledFiles) {
    EXPECT_TRUE(Exists(folder + L"\\" + file)) << "not installed: " << file;
    total += ReadBytes(folder + L"\\" + file).size();
  }
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print both programs' bytes on a mismatch.
  EXPECT_TRUE(ReadBytes(folder + L"\\Tolvane.exe") ==
              ReadBytes(BuildPath(TOLVANE_EXE)))
      << "the installed Tolvane.exe is not the one built";

  ASSERT_TRUE(Exists(ShortcutPath())) << "no Start-menu shortcut";
  // Windows paths ignore case, so a difference in case is no failure.
  EXPECT_EQ(_wcsicmp(ShortcutTarget(ShortcutPath()).c_str(),
                     (folder + L"\\Tolvane.exe").c_str()),
            0)
      << "the shortcut does not start the installed Tolvane.exe";

  const std::wstring uninstaller = L"\"" + folder + L"\\Uninstall.exe\"";
  const struct {
    const wchar_t* name;
    std::wstring value;
  } strings[] = {
      {L"DisplayName", std::wstring(kCaption)},
      {L"DisplayVersion", Widen(TOLVANE_RELEASE_VERSION)},
      {L"DisplayIcon", folder + L"\\Tolvane.exe"},
      {L"Publisher", L"the Tolvane authors"},
      {L"InstallLocation", folder},
      {L"UninstallString", uninstaller},
      {L"QuietUninstallString", uninstaller + L" /S"},
  };
  for (const auto& [name, value] : strings) {
    EXPECT_EQ(RegistryString(name), value) << "the value " << name;
  }
  EXPECT_EQ(RegistryNumber(L"NoModify"), 1u);
  EXPECT_EQ(RegistryNumber(L"NoRepair"), 1u);
  // In KB, as Windows shows it: the files, give or take the rounding.
  const std::optional<DWORD> size = RegistryNumber(L"EstimatedSize");
  ASSERT_TRUE(size);
  // Each file may be rounded up to a whole KB, which adds at most one per file. With 3000000 bytes
  // in the five files, the entry may say 2929 to 2934.
  EXPECT_GE(*size, total / 1024);
  EXPECT_LE(*size, total / 1024 + kInstalledFiles.size());
}

// Where a user finds it: from the Start-menu shortcut, the installed
// program opens its window.
TEST_F(InstallerTest, InstalledProgramOpensItsWindow) {
  ASSERT_EQ(RunInstaller(L"/S"), 0u);
  // The path comes from the shortcut, not from DefaultFolder(), so a shortcut without a usable
  // target fails the test.
  const std::wstring program = ShortcutTarget(ShortcutPath());
  ASSERT_FALSE(program.empty()) << "no shortcut to start the program from";

  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  std::wstring command_line = L"\"" + program + L"\"";
  ASSERT_TRUE(CreateProcessW(nullptr, command_line.data(), nullptr, nullptr,
                             FALSE, 0, nullptr, nullptr, &startup, &process))
      << "cannot start " << program;
  // Carries the process id into the callback and the window out of it, by way of the LPARAM: a
  // lambda with captures could not be passed to EnumWindows.
  struct Search {
    DWORD process;
    HWND window;
  } search{process.dwProcessId, nullptr};
  const ULONGLONG end = GetTickCount64() + kTimeoutMs;
  // The window appears some time after CreateProcessW returns, so the search is repeated until it
  // is found or time is up.
  while (search.window == nullptr && GetTickCount64() < end) {
    EnumWindows(
        [](HWND window, LPARAM context) -> BOOL {
          auto* search = reinterpret_cast<Search*>(context);
          DWORD owner = 0;
          GetWindowThreadProcessId(window, &owner);
          wchar_t name[32] = L"";
          GetClassNameW(window, name, 32);
          // Process, visibility and class must all match, which passes over hidden windows of the
          // program and windows of other processes.
          if (owner == search->process && IsWindowVisible(window) &&
              std::wstring_view(name) == L"Convert") {
            search->window = window;
            return FALSE;
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    if (search.window == nullptr) Sleep(50);
  }
  EXPECT_NE(search.window, nullptr) << "the installed program opens no window";
  if (search.window != nullptr) {
    wchar_t caption[64] = L"";
    GetWindowTextW(search.window, caption, 64);
    EXPECT_EQ(std::wstring(caption), kCaption);
    // Posted, not sent: a program that hangs cannot block the test here, and the wait below has a
    // time limit.
    PostMessageW(search.window, WM_CLOSE, 0, 0);
  }
  if (WaitForSingleObject(process.hProcess, kTimeoutMs) != WAIT_OBJECT_0) {
    ADD_FAILURE() << "the installed program does not end when closed";
    // A program left running would keep Tolvane.exe in use when TearDown wants to delete it.
    TerminateProcess(process.hProcess, 1);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

// As Add/Remove Programs does it: the quiet uninstall command from the
// registry.
TEST_F(InstallerTest, SilentUninstallLeavesNothingBehind) {
  ASSERT_EQ(RunInstaller(L"/S"), 0u);
  const std::optional<std::wstring> command =
      RegistryString(L"QuietUninstallString");
  ASSERT_TRUE(command);
  // The registry's text is run unchanged, not through Uninstall(), so that its quotes and switch
  // are tested too. The wait for the copies then has to be made separately.
  EXPECT_EQ(RunAndWait(*command), 0u);
  ASSERT_TRUE(WaitForUninstallerCopies());
  ExpectNothingLeft(DefaultFolder());
}

// The user's own file in the folder stays, and so does everything outside
// it, even when the registry entry has been pointed elsewhere.
TEST_F(InstallerTest, UninstallRemovesOnlyItsOwnFiles) {
  ASSERT_EQ(RunInstaller(L"/S"), 0u);
  const std::wstring folder = DefaultFolder();
  const std::wstring users_file = folder + L"\\" + std::wstring(kUsersFile);
  ASSERT_TRUE(WriteBytes(users_file, "mine"));
  const std::wstring decoy = OtherFolder(L"Tolvane decoy");
  CreateDirectoryW(decoy.c_str(), nullptr);
  // The decoy has the same file names as an install, so an uninstaller that took its folder from
  // the registry would delete these.
  for (const std::wstring& file : kInstalledFiles) {
    ASSERT_TRUE(WriteBytes(decoy + L"\\" + file, "not Tolvane's"));
  }
  ASSERT_TRUE(SetRegistryString(L"InstallLocation", decoy));
  ASSERT_TRUE(SetRegistryString(L"DisplayIcon", decoy + L"\\Tolvane.exe"));

  EXPECT_EQ(Uninstall(folder), 0u);
  for (const std::wstring& file : kInstalledFiles) {
    EXPECT_FALSE(Exists(folder + L"\\" + file)) << "still there: " << file;
    // Comparing the content catches a deleted file, which reads as empty, as well as a changed
    // one.
    EXPECT_EQ(ReadBytes(decoy + L"\\" + file), "not Tolvane's")
        << "the uninstaller touched the decoy's " << file;
  }
  EXPECT_EQ(ReadBytes(users_file), "mine");
  EXPECT_FALSE(Exists(ShortcutPath()));
  EXPECT_FALSE(KeyExists());
}

// A second install finds the first where the user put it and replaces its
// files there, leaving one shortcut and one entry.
TEST_F(InstallerTest, InstallingAgainUpgradesInPlace) {
  const std::wstring folder = OtherFolder(L"Tolvane elsewhere");
  ASSERT_EQ(RunInstaller(L"/S /D=" + folder), 0u);
  // The marker makes an install that leaves the old file in place visible.
  ASSERT_TRUE(WriteBytes(folder + L"\\Tolvane.exe", "an older Tolvane.exe"));

  // No /D= this time: the installer has to find the folder by what the first install left.
  ASSERT_EQ(RunInstaller(L"/S"), 0u);
  EXPECT_TRUE(ReadBytes(folder + L"\\Tolvane.exe") ==
              ReadBytes(BuildPath(TOLVANE_EXE)))
      << "the second install did not replace the program";
  EXPECT_FALSE(Exists(DefaultFolder())) << "the second install went elsewhere";
  EXPECT_EQ(RegistryString(L"InstallLocation"), folder);
  EXPECT_EQ(_wcsicmp(ShortcutTarget(ShortcutPath()).c_str(),
                     (folder + L"\\Tolvane.exe").c_str()),
            0);

  EXPECT_EQ(Uninstall(folder), 0u);
  ExpectNothingLeft(folder);
}

// Z:\proc is the build machine's /proc, where nobody, root included, may
// make a folder or a file.
TEST_F(InstallerTest, RefusesAFolderItCannotWrite) {
  // The first folder would have to be created; the second exists but takes no files.
  for (const wchar_t* folder : {L"Z:\\proc\\Tolvane", L"Z:\\proc"}) {
    const std::optional<DWORD> exit_code =
        RunInstaller(std::wstring(L"/S /D=") + folder);
    // A hang or a failed start must not pass for a refusal, so an exit code is required before it
    // is compared.
    ASSERT_TRUE(exit_code) << folder;
    EXPECT_NE(*exit_code, 0u) << "a silent install into " << folder;
    EXPECT_FALSE(Exists(std::wstring(folder) + L"\\Tolvane.exe"));
    EXPECT_FALSE(Exists(ShortcutPath()));
    EXPECT_FALSE(KeyExists());
  }
}

}  // namespace
}  // namespace tolvane
