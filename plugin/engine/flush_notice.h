// The modal notice that confirms a flush. It returns once the user has
// acknowledged it. One definition per platform; tests may link their own.
#pragma once

void ShowFlushNotice(const char* text, const char* caption);
