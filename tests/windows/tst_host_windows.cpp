// The Windows host pieces as a program carries them (this test program is
// linked with the host's resource script): icon 101 at six sizes, the
// manifest, the version resource; and the frame theme over the registry and a
// real window. Runs under Wine in a private prefix.

#include "frame_theme.h"
#include "plain_test.h"

#include <string>
#include <windows.h>

using namespace quillmark::host;
using Attributes = std::vector<WindowAttribute>;

namespace quillmark::host {
// Found by the harness for its failure messages.
std::ostream &operator<<(std::ostream &out, const WindowAttribute &attribute)
{
    // The id prints before std::hex is set, and std::dec restores the stream afterwards, since the
    // base is sticky and would turn later numbers in the same message into hex. An attribute with
    // value 26 ends in "=0x1a".
    return out << attribute.id << '=' << std::hex << "0x" << attribute.value << std::dec;
}
} // namespace quillmark::host

namespace {

const wchar_t *const kPersonalize = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

// Sets (or, with none, deletes) the user's AppsUseLightTheme value.
void setAppsUseLightTheme(std::optional<DWORD> value)
{
    // Creating the key rather than opening it lets this work in a registry that does not have the
    // Personalize key yet. An existing key is simply opened.
    HKEY key = nullptr;
    PLAIN_CHECK(RegCreateKeyExW(HKEY_CURRENT_USER, kPersonalize, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr)
                == ERROR_SUCCESS);
    // The result of the delete is not checked, so asking for "no value" when there is none already
    // is fine. Both tests of a missing setting and the final tidying rely on that.
    if (value)
        RegSetValueExW(key, L"AppsUseLightTheme", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&*value), sizeof(DWORD));
    else
        RegDeleteValueW(key, L"AppsUseLightTheme");
    RegCloseKey(key);
}

// Makes wide text printable and comparable as a std::string. ASCII passes through, any other unit
// becomes '?', and a null pointer gives an empty string.
std::string narrow(const wchar_t *text)
{
    std::string out;
    for (; text && *text; ++text)
        out += *text < 0x80 ? char(*text) : '?';
    return out;
}

// The bytes of one resource of this program.
std::string resourceBytes(const wchar_t *name, const wchar_t *type)
{
    HRSRC found = FindResourceW(nullptr, name, type);
    PLAIN_CHECK(found != nullptr);
    // The loaded resource is part of the module's own image, so nothing is freed here. The bytes
    // are copied out with their explicit size because icon data holds zero bytes, at which a plain
    // C string would end.
    HGLOBAL loaded = LoadResource(nullptr, found);
    const char *bytes = static_cast<const char *>(LockResource(loaded));
    return std::string(bytes, SizeofResource(nullptr, found));
}

} // namespace

PLAIN_TEST(frameThemeForEachSetting)
{
    // Border and caption take the same colour in each case; just the dark mode attribute depends
    // on the setting, and it is inverted: 0 (no light theme) gives 1, and 1 gives 0.
    const WindowAttribute navyBorder{kBorderColor, 0x006B3C1A}, navyCaption{kCaptionColor, 0x006B3C1A};
    const std::pair<std::optional<std::uint32_t>, Attributes> cases[] = {
        {0u, {{kUseImmersiveDarkMode, 1}, navyBorder, navyCaption}}, // apps use the dark theme
        {1u, {{kUseImmersiveDarkMode, 0}, navyBorder, navyCaption}},
        {std::nullopt, {navyBorder, navyCaption}}, // unreadable: dark mode left alone
    };
    for (const auto &[setting, attributes] : cases) {
        PLAIN_ROW(setting ? "AppsUseLightTheme " + std::to_string(*setting) : "no setting");
        PLAIN_CHECK_EQ(frameThemeAttributes(setting), attributes);
    }
}

// The setting is read from the registry anew each time the theme is applied
// (on creation and on every colour change), on a real window.
PLAIN_TEST(frameThemeFollowsTheRegistry)
{
    HWND window =
        CreateWindowExW(0, L"STATIC", L"Quillmark", WS_POPUP | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 10, 10,
                        1280, 720, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    PLAIN_CHECK(window != nullptr);
    // Pairs of what is stored and what must be read back. The missing case comes last, so it also
    // shows that the value 1 stored before it is not remembered.
    const std::pair<std::optional<DWORD>, std::optional<std::uint32_t>> cases[] = {
        {0, 0u}, {1, 1u}, {std::nullopt, std::nullopt}};
    for (const auto &[stored, read] : cases) {
        PLAIN_ROW(stored ? "stored " + std::to_string(*stored) : "missing");
        setAppsUseLightTheme(stored);
        // The value must be stored before this read. The list applied to the window is then
        // compared with the one computed from the same reading, which ties applyFrameTheme to the
        // cases of frameThemeForEachSetting.
        PLAIN_CHECK_EQ(readAppsUseLightTheme(), read);
        PLAIN_CHECK_EQ(applyFrameTheme(window), frameThemeAttributes(read));
    }
    // A value of another type is not a setting.
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, kPersonalize, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
    // The text "0" is stored with its terminator, hence two wide characters. A reader that ignored
    // the type would take its bytes for a number; the expected answer is no setting at all.
    RegSetValueExW(key, L"AppsUseLightTheme", 0, REG_SZ, reinterpret_cast<const BYTE *>(L"0"), 2 * sizeof(wchar_t));
    RegCloseKey(key);
    PLAIN_CHECK(!readAppsUseLightTheme());
    // The value lives in the user's registry and outlasts this test, so it is removed again.
    setAppsUseLightTheme(std::nullopt);
    DestroyWindow(window);
}

PLAIN_TEST(iconHasSixSizesAt32Bits)
{
#pragma pack(push, 2)
    // The layout of the icon directory as stored in the resource. Packed to 2 bytes an entry takes
    // 14 bytes; with default alignment it would be padded to 16, and each entry after the first
    // would be read from the wrong place.
    struct GroupEntry {
        BYTE width, height, colours, reserved;
        WORD planes, bitCount;
        DWORD bytes;
        WORD id;
    };
    struct GroupHeader {
        WORD reserved, type, count;
    };
#pragma pack(pop)
    const std::string group = resourceBytes(MAKEINTRESOURCEW(101), MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */);
    const auto *header = reinterpret_cast<const GroupHeader *>(group.data());
    PLAIN_CHECK_EQ(int(header->count), 6);
    // Entries follow the 6-byte header directly, so entry i starts at byte 6 + 14 * i: the second
    // at 20, the sixth at 76.
    const auto *entries = reinterpret_cast<const GroupEntry *>(group.data() + sizeof(GroupHeader));
    std::vector<int> sizes;
    for (int i = 0; i < header->count; ++i) {
        // The width is a single byte, which cannot hold 256, so the format writes that size as 0.
        sizes.push_back(entries[i].width == 0 ? 256 : entries[i].width);
        PLAIN_CHECK_EQ(int(entries[i].bitCount), 32);
    }
    PLAIN_CHECK_EQ(sizes, (std::vector<int>{256, 128, 64, 48, 32, 16}));
    // Beyond the directory, this has the system decode an actual image. It is loaded without
    // LR_SHARED, so the test owns the icon and must destroy it.
    HANDLE icon = LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(101), IMAGE_ICON, 48, 48, 0);
    PLAIN_CHECK(icon != nullptr);
    DestroyIcon(static_cast<HICON>(icon));
}

PLAIN_TEST(manifestAsksForPerMonitorDpiAndTheInvokersLevel)
{
    const std::string manifest = resourceBytes(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24) /* RT_MANIFEST */);
    for (const char *part : {"<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">"
                             "PerMonitorV2</dpiAwareness>",
                             "<requestedExecutionLevel level=\"asInvoker\"",
                             "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"}) {
        PLAIN_ROW(part);
        PLAIN_CHECK(manifest.find(part) != std::string::npos);
    }
}

PLAIN_TEST(versionResource)
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    const DWORD size = GetFileVersionInfoSizeW(path, nullptr);
    PLAIN_CHECK(size > 0);
    // VerQueryValueW hands out pointers into this buffer, not copies, so it must stay alive and
    // unresized while fixed, translation and text are in use.
    std::vector<char> info(size);
    PLAIN_CHECK(GetFileVersionInfoW(path, 0, size, info.data()));

    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    PLAIN_CHECK(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void **>(&fixed), &length));
    const std::vector<int> expected{QUILLMARK_VERSION_PARTS};
    PLAIN_CHECK_EQ((std::vector<int>{HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
                                     HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS)}),
                   expected);
    PLAIN_CHECK_EQ((std::vector<int>{HIWORD(fixed->dwProductVersionMS), LOWORD(fixed->dwProductVersionMS),
                                     HIWORD(fixed->dwProductVersionLS), LOWORD(fixed->dwProductVersionLS)}),
                   expected);
    PLAIN_CHECK_EQ(fixed->dwFileType, DWORD(VFT_APP));

    WORD *translation = nullptr;
    PLAIN_CHECK(
        VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void **>(&translation), &length));
    // Language and code page of the strings. The same pair in hex names the string block queried
    // below: 0x0409 and 1252 = 0x04e4 give "040904e4".
    PLAIN_CHECK_EQ((std::vector<int>{translation[0], translation[1]}), (std::vector<int>{0x409, 1252}));

    const std::pair<const wchar_t *, std::string> strings[] = {
        {L"FileDescription", "Quillmark"},
        {L"InternalName", "Quillmark"},
        {L"ProductName", "Quillmark"},
        {L"OriginalFilename", "Quillmark.exe"},
        {L"FileVersion", QUILLMARK_VERSION_TEXT},
        {L"ProductVersion", QUILLMARK_VERSION_TEXT},
    };
    for (const auto &[name, value] : strings) {
        PLAIN_ROW(narrow(name));
        const std::wstring query = std::wstring(L"\\StringFileInfo\\040904e4\\") + name;
        wchar_t *text = nullptr;
        PLAIN_CHECK(VerQueryValueW(info.data(), query.c_str(), reinterpret_cast<void **>(&text), &length));
        PLAIN_CHECK_EQ(narrow(text), value);
    }
}

PLAIN_TEST_MAIN()
