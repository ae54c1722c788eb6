#pragma once

// The Windows frame of the frameless main window: border and caption in the
// application's navy, and the dark-mode attribute following the user's app
// theme (the "AppsUseLightTheme" setting). Plain Win32 without the toolkit,
// so the cross build compiles it and tests it under Wine.

#include <cstdint>
#include <optional>
#include <vector>

namespace quillmark::host {

// Desktop Window Manager attributes (DWMWINDOWATTRIBUTE) set on the window.
inline constexpr std::uint32_t kUseImmersiveDarkMode = 20;
inline constexpr std::uint32_t kBorderColor = 34;
inline constexpr std::uint32_t kCaptionColor = 35;
// The application's navy 0xFF1A3C6B as a COLORREF (0x00BBGGRR).
inline constexpr std::uint32_t kNavyColorRef = 0x006B3C1A;

struct WindowAttribute {
    std::uint32_t id;
    std::uint32_t value;
    bool operator==(const WindowAttribute &) const = default;
};

// What the frame theme sets for the user's "AppsUseLightTheme" value: dark
// mode on for 0 and off otherwise, left alone when the value could not be
// read; border and caption navy in every case.
std::vector<WindowAttribute> frameThemeAttributes(std::optional<std::uint32_t> appsUseLightTheme);

#if defined(_WIN32)
// The current user's "AppsUseLightTheme" DWORD; none when it is missing or
// not a DWORD.
std::optional<std::uint32_t> readAppsUseLightTheme();

// Reads the setting and sets the attributes on `window` (an HWND); returns
// what was set. The window looks the same where DWM refuses an attribute
// (the colours need Windows 11), so refusals are not errors.
std::vector<WindowAttribute> applyFrameTheme(void *window);
#endif

} // namespace quillmark::host
