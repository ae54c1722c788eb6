/*
 * Themes a window's frame in two steps: a pure function turns the registry setting into a list of
 * attributes, and the Windows-only part reads that setting and hands each attribute to DWM.
 * Keeping the choice apart lets it be checked without a window or registry.
 */
#include "frame_theme.h"

#if defined(_WIN32)
#include <dwmapi.h>
#include <windows.h>
#endif

namespace quillmark::host {

std::vector<WindowAttribute> frameThemeAttributes(std::optional<std::uint32_t> appsUseLightTheme)
{
    std::vector<WindowAttribute> attributes;
    if (appsUseLightTheme)
        attributes.push_back({kUseImmersiveDarkMode, *appsUseLightTheme == 0 ? 1u : 0u});
    attributes.push_back({kBorderColor, kNavyColorRef});
    attributes.push_back({kCaptionColor, kNavyColorRef});
    return attributes;
}

#if defined(_WIN32)

std::optional<std::uint32_t> readAppsUseLightTheme()
{
    DWORD value = 0;
    // In and out parameter: it must hold the buffer's size before the call.
    DWORD size = sizeof(value);
    const LSTATUS status =
        RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                     L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

std::vector<WindowAttribute> applyFrameTheme(void *window)
{
    // Read anew on each call, so calling again after a theme change picks up the new setting.
    const std::vector<WindowAttribute> attributes = frameThemeAttributes(readAppsUseLightTheme());
    for (const WindowAttribute &attribute : attributes) {
        // BOOL and COLORREF are both 32-bit values.
        const DWORD value = attribute.value;
        DwmSetWindowAttribute(static_cast<HWND>(window), attribute.id, &value, sizeof(value));
    }
    return attributes;
}

#endif

} // namespace quillmark::host
