// A message box with an information icon and a single OK button.
#include "flush_notice.h"

#include <windows.h>

void ShowFlushNotice(const char* text, const char* caption)
{
    MessageBoxA(nullptr, text, caption, MB_ICONINFORMATION);
}
