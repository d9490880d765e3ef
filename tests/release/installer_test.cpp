// The installer as a user and Windows meet it: silent install and uninstall,
// the files, shortcut and Add/Remove Programs entry it leaves, the installed
// program's window, an upgrade in place, the folders it must refuse, a
// quoted /D= and the installed program running meanwhile.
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
#include <utility>
#include <vector>

#include "tests/win32/window_text.h"

namespace tolvane {
namespace {

using win32::testing::ClassOf;
using win32::testing::WindowText;

constexpr std::wstring_view kUninstallKey =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tolvane";
constexpr std::wstring_view kCaption = L"Tolvane工具";
// What the folder holds once installed.
const std::vector<std::wstring> kInstalledFiles = {
    L"Tolvane.exe", L"LICENSE.txt", L"README.txt", L"THIRD-PARTY-NOTICES.txt",
    L"Uninstall.exe"};
// What the tests put into an installed folder as a user's own.
constexpr std::wstring_view kUsersFile = L"notes.txt";
constexpr DWORD kTimeoutMs = 60000;  // only catches a hang
// A silent run's exit code while Tolvane.exe runs from the folder (config.nsh).
constexpr DWORD kExitRunning = 3;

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

// A process of the test's own, ended if it still runs when it goes.
class Process {
 public:
  explicit Process(std::wstring command_line) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE,
                        0, nullptr, nullptr, &startup, &process_)) {
      process_ = {};
    }
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process() {
    if (process_.hProcess == nullptr) return;
    if (WaitForSingleObject(process_.hProcess, 0) != WAIT_OBJECT_0) {
      TerminateProcess(process_.hProcess, 1);
      WaitForSingleObject(process_.hProcess, kTimeoutMs);
    }
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
  }

  bool started() const { return process_.hProcess != nullptr; }
  DWORD id() const { return process_.dwProcessId; }

  // Its exit code once it ends; nullopt if it did not start or does not end
  // in time.
  std::optional<DWORD> Wait() const {
    if (!started() ||
        WaitForSingleObject(process_.hProcess, kTimeoutMs) != WAIT_OBJECT_0) {
      return std::nullopt;
    }
    DWORD code = 0;
    GetExitCodeProcess(process_.hProcess, &code);
    return code;
  }

 private:
  PROCESS_INFORMATION process_{};
};

// Runs `command_line` and waits for it; its exit code, or nullopt if it
// could not start or did not end in time.
std::optional<DWORD> RunAndWait(std::wstring command_line) {
  return Process(std::move(command_line)).Wait();
}

std::wstring InstallerCommand(std::wstring_view arguments) {
  return L"\"" + BuildPath(TOLVANE_INSTALLER) + L"\" " +
         std::wstring(arguments);
}

std::optional<DWORD> RunInstaller(std::wstring_view arguments) {
  return RunAndWait(InstallerCommand(arguments));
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

// The first visible top-level window of `process` for which `wanted` holds,
// once there is one; nullptr if none comes in time.
template <typename Wanted>
HWND WaitForWindow(DWORD process, Wanted wanted) {
  struct Search {
    DWORD process;
    Wanted* wanted;
    HWND window;
  } search{process, &wanted, nullptr};
  const ULONGLONG end = GetTickCount64() + kTimeoutMs;
  while (search.window == nullptr && GetTickCount64() < end) {
    EnumWindows(
        [](HWND window, LPARAM context) -> BOOL {
          auto* search = reinterpret_cast<Search*>(context);
          DWORD owner = 0;
          GetWindowThreadProcessId(window, &owner);
          if (owner == search->process && IsWindowVisible(window) &&
              (*search->wanted)(window)) {
            search->window = window;
            return FALSE;
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    if (search.window == nullptr) Sleep(50);
  }
  return search.window;
}

// Dialog boxes: the wizard and its pages, and message boxes.
bool IsDialog(HWND window) { return ClassOf(window) == L"#32770"; }

// The message box that asks to close the running program: it says that the
// program runs, and its buttons are Retry and Cancel, never Ignore. Its text.
std::wstring ExpectAsksToCloseTheProgram(HWND box) {
  wchar_t text[512] = L"";
  GetDlgItemTextW(box, 0xFFFF, text, 512);
  EXPECT_NE(std::wstring_view(text).find(L"正在运行"), std::wstring_view::npos)
      << "the question does not say that the program runs";
  EXPECT_NE(GetDlgItem(box, IDRETRY), nullptr);
  EXPECT_NE(GetDlgItem(box, IDCANCEL), nullptr);
  EXPECT_EQ(GetDlgItem(box, IDIGNORE), nullptr);
  return text;
}

// A program started as a user starts it, with the window it opens; closed,
// or at worst ended, when it goes.
class RunningProgram {
 public:
  explicit RunningProgram(const std::wstring& path)
      : process_(L"\"" + path + L"\"") {
    if (!process_.started()) return;
    window_ = WaitForWindow(process_.id(), [](HWND window) {
      return ClassOf(window) == L"Convert";
    });
  }
  ~RunningProgram() { Close(); }

  HWND window() const { return window_; }

  // Closes the window as a user does; true once the program has ended.
  bool Close() {
    if (window_ != nullptr) PostMessageW(window_, WM_CLOSE, 0, 0);
    window_ = nullptr;
    return process_.Wait().has_value();
  }

 private:
  Process process_;
  HWND window_ = nullptr;
};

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
  const std::wstring program = ShortcutTarget(ShortcutPath());
  ASSERT_FALSE(program.empty()) << "no shortcut to start the program from";

  RunningProgram running(program);
  ASSERT_NE(running.window(), nullptr)
      << "the installed program opens no window";
  EXPECT_EQ(WindowText(running.window()), kCaption);
  EXPECT_TRUE(running.Close()) << "the installed program does not end";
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

// A quoted folder, as Wine and PowerShell pass an argument with spaces, is
// taken as the unquoted one is.
TEST_F(InstallerTest, InstallsIntoTheFolderAfterDQuotedOrNot) {
  const std::wstring folder = OtherFolder(L"Tolvane elsewhere");
  for (const std::wstring& arguments :
       {L"/S /D=" + folder, L"/S \"/D=" + folder + L"\"",
        L"/S /D=\"" + folder + L"\""}) {
    SCOPED_TRACE(arguments);
    ASSERT_EQ(RunInstaller(arguments), 0u);
    EXPECT_TRUE(Exists(folder + L"\\Tolvane.exe"));
    EXPECT_FALSE(Exists(DefaultFolder())) << "installed into the default";
    EXPECT_EQ(RegistryString(L"InstallLocation"), folder);
    EXPECT_EQ(Uninstall(folder), 0u);
    ExpectNothingLeft(folder);
  }
}

// An older install, told from a new one by its marks: Tolvane.exe with
// bytes after its end (which Windows does not load), its read-me and the
// version in its entry. Installs the release into the default folder and
// marks it; returns the marked Tolvane.exe.
std::string InstallAnOlderVersion() {
  const std::wstring folder = DefaultFolder();
  if (RunInstaller(L"/S") != 0u) return {};
  const std::string older = ReadBytes(BuildPath(TOLVANE_EXE)) + "older";
  if (!WriteBytes(folder + L"\\Tolvane.exe", older) ||
      !WriteBytes(folder + L"\\README.txt", "an older README.txt") ||
      !SetRegistryString(L"DisplayVersion", L"0.9")) {
    return {};
  }
  return older;
}

void ExpectTheOlderVersion(const std::string& older) {
  const std::wstring folder = DefaultFolder();
  EXPECT_TRUE(ReadBytes(folder + L"\\Tolvane.exe") == older)
      << "Tolvane.exe was changed";
  EXPECT_EQ(ReadBytes(folder + L"\\README.txt"), "an older README.txt");
  EXPECT_EQ(RegistryString(L"DisplayVersion"), L"0.9");
  for (const std::wstring& file : kInstalledFiles) {
    EXPECT_TRUE(Exists(folder + L"\\" + file)) << "gone: " << file;
  }
  EXPECT_TRUE(Exists(ShortcutPath())) << "the shortcut is gone";
}

// Silently, over the running program: nothing written, and an exit code
// that says why; once the program is closed, the upgrade goes through.
TEST_F(InstallerTest, SilentUpgradeWhileTheProgramRunsChangesNothing) {
  const std::string older = InstallAnOlderVersion();
  ASSERT_FALSE(older.empty());
  RunningProgram running(DefaultFolder() + L"\\Tolvane.exe");
  ASSERT_NE(running.window(), nullptr) << "the older program does not start";

  EXPECT_EQ(RunInstaller(L"/S"), kExitRunning);
  ExpectTheOlderVersion(older);

  ASSERT_TRUE(running.Close());
  ASSERT_EQ(RunInstaller(L"/S"), 0u);
  EXPECT_TRUE(ReadBytes(DefaultFolder() + L"\\Tolvane.exe") ==
              ReadBytes(BuildPath(TOLVANE_EXE)));
  EXPECT_EQ(RegistryString(L"DisplayVersion"), Widen(TOLVANE_RELEASE_VERSION));
}

// The window's question while the program runs: its text names the
// program's file, and its only buttons are Retry, which asks again, and
// Cancel, which quits with nothing written.
TEST_F(InstallerTest, WindowAsksToCloseTheRunningProgram) {
  const std::string older = InstallAnOlderVersion();
  ASSERT_FALSE(older.empty());
  const std::wstring program = DefaultFolder() + L"\\Tolvane.exe";
  RunningProgram running(program);
  ASSERT_NE(running.window(), nullptr) << "the older program does not start";

  Process installer(InstallerCommand(L""));
  ASSERT_TRUE(installer.started());
  const HWND wizard = WaitForWindow(installer.id(), IsDialog);
  ASSERT_NE(wizard, nullptr) << "the installer opens no window";
  // The licence page, then the folder page, whose Install button asks.
  PostMessageW(GetDlgItem(wizard, IDOK), BM_CLICK, 0, 0);
  const HWND folder_page = WaitForWindow(installer.id(), [wizard](HWND window) {
    return window == wizard &&
           FindWindowExW(FindWindowExW(window, nullptr, L"#32770", nullptr),
                         nullptr, L"Edit", nullptr) != nullptr;
  });
  ASSERT_NE(folder_page, nullptr) << "no folder page";
  const auto question = [&installer, wizard](HWND previous) {
    return WaitForWindow(installer.id(), [wizard, previous](HWND window) {
      return window != wizard && window != previous && IsDialog(window);
    });
  };
  PostMessageW(GetDlgItem(wizard, IDOK), BM_CLICK, 0, 0);
  HWND box = question(nullptr);
  ASSERT_NE(box, nullptr) << "the installer does not ask";
  EXPECT_NE(ExpectAsksToCloseTheProgram(box).find(program), std::wstring::npos)
      << "the question does not name the program's file";
  EXPECT_EQ(GetDlgItem(box, IDABORT), nullptr);

  PostMessageW(GetDlgItem(box, IDRETRY), BM_CLICK, 0, 0);
  box = question(box);
  ASSERT_NE(box, nullptr)
      << "Retry, with the program running, does not ask again";
  PostMessageW(GetDlgItem(box, IDCANCEL), BM_CLICK, 0, 0);
  EXPECT_EQ(installer.Wait(), kExitRunning);
  ExpectTheOlderVersion(older);
}

// The uninstaller's window asks too; once the program is closed, Retry
// goes on and removes everything. Run in place (_?=), so that its windows
// are its own process's.
TEST_F(InstallerTest, UninstallerWindowAsksUntilTheProgramIsClosed) {
  const std::string older = InstallAnOlderVersion();
  ASSERT_FALSE(older.empty());
  const std::wstring folder = DefaultFolder();
  RunningProgram running(folder + L"\\Tolvane.exe");
  ASSERT_NE(running.window(), nullptr) << "the older program does not start";

  Process uninstaller(L"\"" + folder + L"\\Uninstall.exe\" _?=" + folder);
  ASSERT_TRUE(uninstaller.started());
  const HWND wizard = WaitForWindow(uninstaller.id(), IsDialog);
  ASSERT_NE(wizard, nullptr) << "the uninstaller opens no window";
  // The confirmation page's Uninstall button.
  PostMessageW(GetDlgItem(wizard, IDOK), BM_CLICK, 0, 0);
  const HWND box = WaitForWindow(uninstaller.id(), [wizard](HWND window) {
    return window != wizard && IsDialog(window);
  });
  ASSERT_NE(box, nullptr) << "the uninstaller does not ask";
  ExpectAsksToCloseTheProgram(box);
  ExpectTheOlderVersion(older);

  ASSERT_TRUE(running.Close());
  PostMessageW(GetDlgItem(box, IDRETRY), BM_CLICK, 0, 0);
  // Done once the files and the entry are gone and the page's Close button
  // can be pressed.
  const ULONGLONG end = GetTickCount64() + kTimeoutMs;
  while ((Exists(folder + L"\\Tolvane.exe") || KeyExists()) &&
         GetTickCount64() < end) {
    Sleep(50);
  }
  EXPECT_FALSE(Exists(folder + L"\\Tolvane.exe")) << "Retry did not go on";
  EXPECT_FALSE(KeyExists());
  EXPECT_FALSE(Exists(ShortcutPath()));
  const HWND close = GetDlgItem(wizard, IDOK);
  while (!IsWindowEnabled(close) && GetTickCount64() < end) Sleep(50);
  PostMessageW(close, BM_CLICK, 0, 0);
  EXPECT_EQ(uninstaller.Wait(), 0u);
}

// Silently, as Add/Remove Programs runs it (which cannot see how it ends:
// NSIS's uninstaller runs a copy of itself and returns at once) and in
// place with _?=, which waits: nothing removed, and that exit code.
TEST_F(InstallerTest, SilentUninstallWhileTheProgramRunsChangesNothing) {
  const std::string older = InstallAnOlderVersion();
  ASSERT_FALSE(older.empty());
  const std::wstring folder = DefaultFolder();
  RunningProgram running(folder + L"\\Tolvane.exe");
  ASSERT_NE(running.window(), nullptr) << "the older program does not start";

  const std::optional<std::wstring> command =
      RegistryString(L"QuietUninstallString");
  ASSERT_TRUE(command);
  ASSERT_TRUE(RunAndWait(*command));
  ASSERT_TRUE(WaitForUninstallerCopies());
  ExpectTheOlderVersion(older);
  EXPECT_TRUE(KeyExists());

  EXPECT_EQ(RunAndWait(L"\"" + folder + L"\\Uninstall.exe\" /S _?=" + folder),
            kExitRunning);
  ExpectTheOlderVersion(older);
  EXPECT_TRUE(KeyExists());

  ASSERT_TRUE(running.Close());
  EXPECT_EQ(Uninstall(folder), 0u);
  ExpectNothingLeft(folder);
}

}  // namespace
}  // namespace tolvane
