// SPDX-License-Identifier: MIT
#include "framework/win32/registration.h"

#include <new>
#include <string>

namespace {

class RegistryKey {
  public:
    RegistryKey() = default;
    ~RegistryKey() {
        if (m_key != nullptr) RegCloseKey(m_key);
    }
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    bool Create(HKEY parent, const std::wstring& path) {
        return RegCreateKeyExW(parent, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                               nullptr, &m_key, nullptr) == ERROR_SUCCESS;
    }
    bool Open(HKEY parent, const std::wstring& path, REGSAM access) {
        return RegOpenKeyExW(parent, path.c_str(), 0, access, &m_key) == ERROR_SUCCESS;
    }
    // name nullptr: the key's default value.
    bool SetString(const wchar_t* name, const std::wstring& value) {
        const DWORD bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
        return RegSetValueExW(m_key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                              bytes) == ERROR_SUCCESS;
    }
    HKEY get() const { return m_key; }

  private:
    HKEY m_key = nullptr;
};

// Creates root\path and sets its default value (and one named value).
bool WriteKey(const std::wstring& path, const std::wstring& value, const wchar_t* name = nullptr,
              const std::wstring& named = std::wstring()) {
    RegistryKey key;
    if (!key.Create(HKEY_CLASSES_ROOT, path) || !key.SetString(nullptr, value)) return false;
    return name == nullptr || key.SetString(name, named);
}

bool CreateEmptyKey(const std::wstring& path) {
    RegistryKey key;
    return key.Create(HKEY_CLASSES_ROOT, path);
}

std::wstring GuidText(REFGUID guid) {
    wchar_t text[40];
    StringFromGUID2(guid, text, 40);
    return text;
}

std::wstring ModulePath(HINSTANCE module) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD len = GetModuleFileNameW(module, &path[0], static_cast<DWORD>(path.size()));
        if (len == 0) return std::wstring();
        if (len < path.size()) {
            path.resize(len);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::wstring ResourceString(HINSTANCE module, UINT id) {
    const wchar_t* text = nullptr;
    // With no buffer, LoadStringW yields the resource's own read-only text.
    const int len = LoadStringW(module, id, reinterpret_cast<LPWSTR>(&text), 0);
    return len > 0 && text != nullptr ? std::wstring(text, static_cast<std::size_t>(len))
                                      : std::wstring();
}

std::wstring Widen(const char* text) {
    const int len = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (len <= 1) return std::wstring();
    std::wstring wide(static_cast<std::size_t>(len), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, &wide[0], len);
    wide.resize(static_cast<std::size_t>(len - 1));
    return wide;
}

bool WriteInprocServer(const std::wstring& classKey, const std::wstring& path, bool apartment) {
    return apartment
               ? WriteKey(classKey + L"\\InprocServer32", path, L"ThreadingModel", L"Apartment")
               : WriteKey(classKey + L"\\InprocServer32", path);
}

// The width of this module's own registration: a 64-bit module registers its type library under
// ...\0\win64 and its classes in the 64-bit view of the registry, a 32-bit one under ...\0\win32
// and in the 32-bit view.
constexpr bool kModuleIs64Bit = sizeof(void*) == 8;
constexpr SYSKIND kModuleSysKind = kModuleIs64Bit ? SYS_WIN64 : SYS_WIN32;
// The registry view of the control of the other width. On 32-bit Windows there is only one view
// and the flag is ignored.
constexpr REGSAM kOtherView = kModuleIs64Bit ? KEY_WOW64_32KEY : KEY_WOW64_64KEY;

// Whether CLSID\{clsid} has an in-process server in the other width's view: then the control of
// the other width is registered and still needs the keys that both views share.
bool RegisteredInOtherView(const std::wstring& classKey) {
    RegistryKey key;
    return key.Open(HKEY_CLASSES_ROOT, classKey + L"\\InprocServer32", KEY_READ | kOtherView);
}

// Deletes parent\path and every key below it; absent keys count as deleted.
bool DeleteTree(HKEY parent, const std::wstring& path) {
    HKEY key = nullptr;
    LONG rc = RegOpenKeyExW(parent, path.c_str(), 0, KEY_READ | KEY_WRITE, &key);
    if (rc == ERROR_FILE_NOT_FOUND) return true;
    if (rc != ERROR_SUCCESS) return false;
    bool ok = true;
    wchar_t name[256];
    for (;;) {
        DWORD len = 256;
        rc = RegEnumKeyExW(key, 0, name, &len, nullptr, nullptr, nullptr, nullptr);
        if (rc != ERROR_SUCCESS || !DeleteTree(key, name)) {
            ok = rc == ERROR_NO_MORE_ITEMS;
            break;
        }
    }
    RegCloseKey(key);
    if (!ok) return false;
    rc = RegDeleteKeyW(parent, path.c_str());
    return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
}

}  // namespace

bool RegisterTypeLibrary(HINSTANCE module, REFGUID libid) {
    try {
        const std::wstring path = ModulePath(module);
        if (path.empty()) return false;
        ITypeLib* library = nullptr;
        if (FAILED(LoadTypeLibEx(path.c_str(), REGKIND_NONE, &library))) return false;
        TLIBATTR* attributes = nullptr;
        bool matches = false;
        if (SUCCEEDED(library->GetLibAttr(&attributes))) {
            matches = IsEqualGUID(attributes->guid, libid);
            library->ReleaseTLibAttr(attributes);
        }
        const HRESULT hr =
            matches ? RegisterTypeLib(library, const_cast<LPOLESTR>(path.c_str()), nullptr)
                    : E_FAIL;
        library->Release();
        return SUCCEEDED(hr);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool UnregisterTypeLibrary(REFGUID libid, WORD major, WORD minor, LCID lcid) {
    // Only this width's path of the library: the other width's stays, and with it the keys of the
    // library that both share.
    return SUCCEEDED(UnRegisterTypeLib(libid, major, minor, lcid, kModuleSysKind));
}

bool RegisterControlClass(HINSTANCE module, REFCLSID clsid, const char* progId, UINT typeNameId,
                          UINT bitmapId, UINT regFlags, DWORD miscStatus, REFGUID libid, WORD major,
                          WORD minor) {
    try {
        const std::wstring path = ModulePath(module);
        const std::wstring typeName = ResourceString(module, typeNameId);
        if (path.empty() || typeName.empty()) return false;
        const std::wstring classKey = L"CLSID\\" + GuidText(clsid);
        const std::wstring progIdText = Widen(progId);
        bool ok = WriteKey(classKey, typeName) &&
                  WriteInprocServer(classKey, path, (regFlags & kRegApartmentThreading) != 0) &&
                  WriteKey(classKey + L"\\ProgID", progIdText) &&
                  CreateEmptyKey(classKey + L"\\Control");
        if (ok && (regFlags & kRegInsertable) != 0) ok = CreateEmptyKey(classKey + L"\\Insertable");
        ok = ok &&
             WriteKey(classKey + L"\\ToolboxBitmap32", path + L", " + std::to_wstring(bitmapId));
        // MiscStatus\1: the status for the content aspect, in decimal.
        ok = ok && WriteKey(classKey + L"\\MiscStatus", L"0") &&
             WriteKey(classKey + L"\\MiscStatus\\1", std::to_wstring(miscStatus)) &&
             WriteKey(classKey + L"\\TypeLib", GuidText(libid));
        const std::wstring version = std::to_wstring(major) + L"." + std::to_wstring(minor);
        ok = ok && WriteKey(classKey + L"\\Version", version) && WriteKey(progIdText, typeName) &&
             WriteKey(progIdText + L"\\CLSID", GuidText(clsid));
        return ok;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool RegisterPropertyPageClass(HINSTANCE module, REFCLSID clsid, UINT nameId) {
    try {
        const std::wstring path = ModulePath(module);
        const std::wstring name = ResourceString(module, nameId);
        if (path.empty() || name.empty()) return false;
        const std::wstring classKey = L"CLSID\\" + GuidText(clsid);
        return WriteKey(classKey, name) && WriteInprocServer(classKey, path, true);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool UnregisterComClass(REFCLSID clsid, const char* progId) {
    try {
        const std::wstring classKey = L"CLSID\\" + GuidText(clsid);
        bool ok = DeleteTree(HKEY_CLASSES_ROOT, classKey);
        // Class keys exist once per view, ProgID keys once for both views: the ProgID stays while
        // the control of the other width is registered.
        if (progId != nullptr && *progId != '\0' && !RegisteredInOtherView(classKey))
            ok = DeleteTree(HKEY_CLASSES_ROOT, Widen(progId)) && ok;
        return ok;
    } catch (const std::bad_alloc&) {
        return false;
    }
}
