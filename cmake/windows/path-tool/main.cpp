// quiltera-path: puts a folder on the current user's PATH or takes it off again, for the
// installer and the uninstaller, whose own string functions would cut a value longer than
// 1,024 characters.
//
//   quiltera-path add FOLDER      FOLDER becomes the last entry of the user's PATH
//   quiltera-path remove FOLDER   every entry equal to FOLDER goes
//
// The value is HKEY_CURRENT_USER\Environment\Path; its type (REG_EXPAND_SZ or REG_SZ) and
// every other entry stay as they are, and a value left empty by a removal is deleted. Running
// programs are told that the environment changed. Exit status 0 on success (also when there
// was nothing to do), 1 with a message on stderr when the registry refuses, 2 on bad usage.
#include <windows.h>

#include <cstdio>
#include <optional>
#include <string>

#include "path_list.h"

namespace {

struct PathValue {
    std::wstring text;
    DWORD type = REG_EXPAND_SZ;  // what Windows gives a user's PATH that isn't there yet
    bool exists = false;
};

int Fail(const wchar_t* what, LSTATUS status) {
    std::fwprintf(stderr, L"quiltera-path: %ls (error %ld)\n", what, static_cast<long>(status));
    return 1;
}

// The user's PATH; nullopt with `status` set when it can't be read.
std::optional<PathValue> ReadPath(HKEY key, LSTATUS& status) {
    PathValue value;
    DWORD bytes = 0;
    status = RegQueryValueExW(key, L"Path", nullptr, &value.type, nullptr, &bytes);
    if (status == ERROR_FILE_NOT_FOUND) {
        status = ERROR_SUCCESS;
        value.type = REG_EXPAND_SZ;
        return value;
    }
    if (status != ERROR_SUCCESS) return std::nullopt;
    if (value.type != REG_SZ && value.type != REG_EXPAND_SZ) {
        status = ERROR_INVALID_DATA;
        return std::nullopt;
    }
    std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
    bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    status = RegQueryValueExW(key, L"Path", nullptr, &value.type,
                              reinterpret_cast<BYTE*>(text.data()), &bytes);
    if (status != ERROR_SUCCESS) return std::nullopt;
    text.resize(bytes / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0') text.pop_back();
    value.text = text;
    value.exists = true;
    return value;
}

LSTATUS WritePath(HKEY key, const PathValue& value, const std::wstring& text) {
    if (text.empty()) return value.exists ? RegDeleteValueW(key, L"Path") : ERROR_SUCCESS;
    const auto bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    return RegSetValueExW(key, L"Path", 0, value.type, reinterpret_cast<const BYTE*>(text.c_str()),
                          bytes);
}

int Edit(bool add, const std::wstring& folder) {
    HKEY key = nullptr;
    LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, L"Environment", 0, nullptr, 0,
                                     KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS) return Fail(L"can't open HKEY_CURRENT_USER\\Environment", status);
    const auto value = ReadPath(key, status);
    if (!value) {
        RegCloseKey(key);
        return Fail(L"can't read the user's PATH", status);
    }
    namespace path = quiltera::path_tool;
    const std::wstring text =
        add ? path::WithEntry(value->text, folder) : path::WithoutEntry(value->text, folder);
    if (text != value->text) status = WritePath(key, *value, text);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) return Fail(L"can't write the user's PATH", status);
    if (text != value->text) {
        SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0,
                            reinterpret_cast<LPARAM>(L"Environment"), SMTO_ABORTIFHUNG, 5000,
                            nullptr);
    }
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring command = argc == 3 ? argv[1] : L"";
    if (command != L"add" && command != L"remove") {
        std::fwprintf(stderr, L"usage: quiltera-path add|remove FOLDER\n");
        return 2;
    }
    return Edit(command == L"add", argv[2]);
}
