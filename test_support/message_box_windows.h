// Reading and closing a message box from another thread of the process that
// shows it, the way a person at the screen would see and press it.
#pragma once

#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

struct MessageBoxView {
    std::string caption;
    std::string text;
    std::vector<std::string> buttons; // the labels, in window order
    bool information_icon = false;    // shows the system's information icon
    bool owned = false;               // has an owner window
};

// A visible dialog box of this process, or null when none is open.
HWND FindMessageBox();

// Waits up to `timeout` for FindMessageBox to find one; null if none came.
HWND WaitForMessageBox(std::chrono::milliseconds timeout);

MessageBoxView ReadMessageBox(HWND box);

// Clicks the box's OK button, and again while the box stays open, until its
// own thread has closed it or `timeout` has passed. True once it is closed.
bool PressOk(HWND box, std::chrono::milliseconds timeout);
