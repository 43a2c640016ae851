/*
 * Finds, reads and closes a message box through window enumeration and messages. Callbacks get
 * their result's address through the LPARAM: FindOwnDialog fills in a handle, ReadChild adds to a
 * MessageBoxView. The waiting functions poll against a steady clock, so changes to the system time
 * do not affect them.
 */
#include "message_box_windows.h"

#include <thread>

namespace {

constexpr int MESSAGE_TEXT_ID = 0xFFFF; // the static control that holds the text
constexpr auto POLL_INTERVAL = std::chrono::milliseconds(5);
constexpr auto PRESS_INTERVAL = std::chrono::milliseconds(500);

std::string ClassOf(HWND window)
{
    // Zeroed, so a failed call yields an empty string; a longer name is cut to 63 characters.
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string TextOf(HWND window)
{
    char text[512] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

BOOL CALLBACK FindOwnDialog(HWND window, LPARAM found)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    // "#32770" is the window class the system gives to dialog boxes. TRUE goes on to the next
    // window, FALSE ends the enumeration at the first match.
    if (process != GetCurrentProcessId() || !IsWindowVisible(window) ||
        ClassOf(window) != "#32770") {
        return TRUE;
    }
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

BOOL CALLBACK ReadChild(HWND child, LPARAM view_address)
{
    auto& view = *reinterpret_cast<MessageBoxView*>(view_address);
    const std::string kind = ClassOf(child);
    const LONG_PTR style = GetWindowLongPtrA(child, GWL_STYLE);
    if (kind == "Button" && (style & WS_VISIBLE) != 0) {
        view.buttons.push_back(TextOf(child));
    }
    // The static control's type is a number in the low style bits, not a flag, so it is masked out
    // and compared whole.
    if (kind == "Static" && (style & SS_TYPEMASK) == SS_ICON) {
        const auto icon = reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
        // LoadIcon returns a shared handle for a system icon, so comparing handles is enough.
        view.information_icon = view.information_icon ||
                                (icon != nullptr && icon == LoadIcon(nullptr, IDI_INFORMATION));
    }
    return TRUE;
}

} // namespace

HWND FindMessageBox()
{
    HWND found = nullptr;
    EnumWindows(FindOwnDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

HWND WaitForMessageBox(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // A timeout of 0 returns null without looking once.
    while (std::chrono::steady_clock::now() < deadline) {
        if (HWND box = FindMessageBox()) {
            return box;
        }
        std::this_thread::sleep_for(POLL_INTERVAL);
    }
    return nullptr;
}

MessageBoxView ReadMessageBox(HWND box)
{
    MessageBoxView view;
    view.caption = TextOf(box);
    view.text = TextOf(GetDlgItem(box, MESSAGE_TEXT_ID));
    view.owned = GetWindow(box, GW_OWNER) != nullptr;
    EnumChildWindows(box, ReadChild, reinterpret_cast<LPARAM>(&view));
    return view;
}

bool PressOk(HWND box, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    auto next_press = std::chrono::steady_clock::now();
    // Checked before the deadline, so a box that closed during the last sleep still counts as
    // closed.
    while (IsWindow(box)) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            return false;
        }
        // The first click comes at once, later ones 500 ms apart, while closing is noticed within
        // about 5 ms.
        if (now >= next_press) {
            SendMessageA(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
            next_press = now + PRESS_INTERVAL;
        }
        std::this_thread::sleep_for(POLL_INTERVAL);
    }
    return true;
}
