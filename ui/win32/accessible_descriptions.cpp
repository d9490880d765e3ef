/*
 * Attaches descriptions to controls through a COM service, finding the COM functions in ole32 at
 * run time. Describe() has Start() set everything up on the first call and then annotates the
 * control and remembers it. The destructor undoes this in reverse: annotations, service, COM,
 * library. It must run on the thread that first called Describe(), since CoUninitialize balances
 * only its own thread's CoInitializeEx.
 */
#include "ui/win32/accessible_descriptions.h"

#include <oleacc.h>

namespace tolvane::win32 {
namespace {

// The GUIDs of oleacc.h, given here so that nothing links oleacc or uuid.
constexpr GUID kAccPropServicesClass = {
    0xb5f8350b,
    0x0548,
    0x48b1,
    {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};
constexpr GUID kAccPropServicesInterface = {
    0x6e26e776,
    0x04f0,
    0x495d,
    {0x80, 0xe4, 0x33, 0x30, 0x35, 0x2e, 0x31, 0x69}};
// PROPID_ACC_DESCRIPTION: what IAccessible::get_accDescription answers.
constexpr GUID kDescriptionProperty = {
    0x4d48dfe4,
    0xbd3f,
    0x491f,
    {0xa6, 0x48, 0x49, 0x2d, 0x6f, 0x20, 0xc5, 0x88}};

using CoInitializeExFunction = HRESULT(WINAPI*)(void*, DWORD);
using CoUninitializeFunction = void(WINAPI*)();
using CoCreateInstanceFunction = HRESULT(WINAPI*)(REFCLSID, IUnknown*, DWORD,
                                                  REFIID, void**);

template <typename Function>
Function Find(HMODULE module, const char* name) {
  // A library that failed to load thus ends in the same null check as a missing function.
  if (module == nullptr) return nullptr;
  // Through void(*)(): the one cast between function types that needs no
  // warning.
  return reinterpret_cast<Function>(
      reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

}  // namespace

AccessibleDescriptions::~AccessibleDescriptions() {
  if (services_ != nullptr) {
    MSAAPROPID property = kDescriptionProperty;
    for (HWND control : described_) {
      if (IsWindow(control)) {
        services_->ClearHwndProps(control, static_cast<DWORD>(OBJID_CLIENT),
                                  CHILDID_SELF, &property, 1);
      }
    }
    // The service must go before COM is shut down, which may unload the code behind it.
    services_->Release();
  }
  if (uninitialize_) {
    if (const auto co_uninitialize =
            Find<CoUninitializeFunction>(ole32_, "CoUninitialize")) {
      co_uninitialize();
    }
  }
  // Last, because co_uninitialize points into this library.
  if (ole32_ != nullptr) FreeLibrary(ole32_);
}

HRESULT AccessibleDescriptions::Describe(HWND control,
                                         const std::wstring& text) {
  if (const HRESULT started = Start(); FAILED(started)) return started;
  const HRESULT set = services_->SetHwndPropStr(
      control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
      kDescriptionProperty, text.c_str());
  if (SUCCEEDED(set)) described_.push_back(control);
  return set;
}

HRESULT AccessibleDescriptions::Start() {
  // The first outcome is final: after a failure, later calls return the same error without trying
  // again.
  if (started_) return start_result_;
  started_ = true;
  ole32_ = LoadLibraryW(L"ole32.dll");
  const auto co_initialize_ex =
      Find<CoInitializeExFunction>(ole32_, "CoInitializeEx");
  const auto co_create_instance =
      Find<CoCreateInstanceFunction>(ole32_, "CoCreateInstance");
  if (co_initialize_ex == nullptr || co_create_instance == nullptr) {
    start_result_ = HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
    return start_result_;
  }
  // Another part of the program may have chosen the apartment already;
  // that one serves as well.
  const HRESULT initialized =
      co_initialize_ex(nullptr, COINIT_APARTMENTTHREADED);
  // S_FALSE, COM already started in this mode, counts as success and needs its own CoUninitialize.
  // RPC_E_CHANGED_MODE is a failure and must not be balanced.
  uninitialize_ = SUCCEEDED(initialized);
  start_result_ = co_create_instance(
      kAccPropServicesClass, nullptr, CLSCTX_INPROC_SERVER,
      kAccPropServicesInterface, reinterpret_cast<void**>(&services_));
  // The destructor takes a non-null pointer for a live service.
  if (FAILED(start_result_)) services_ = nullptr;
  return start_result_;
}

}  // namespace tolvane::win32
