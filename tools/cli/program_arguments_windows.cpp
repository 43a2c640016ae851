/*
 * Takes the words from the process's wide command line, not from argv, converts each to UTF-8 and
 * builds a null-terminated pointer array over them.
 */
#include "program_arguments.h"

#include "windows_text.h"

#include <windows.h>

#include <shellapi.h>

#include <memory>

namespace tool {

ProgramArguments::ProgramArguments(int argc, char** argv)
{
    int count = 0;
    const std::unique_ptr<LPWSTR, decltype(&LocalFree)> wide(
        CommandLineToArgvW(GetCommandLineW(), &count), &LocalFree);
    if (wide == nullptr) {
        words_.assign(argv, argv + argc); // the system's code page, as a last resort
    } else {
        for (int i = 0; i < count; ++i) {
            words_.push_back(Utf8Of(wide.get()[i]));
        }
    }
    // Only once words_ is complete: growing the vector could move the strings and leave these
    // pointers dangling.
    for (std::string& word : words_) {
        pointers_.push_back(word.data());
    }
    pointers_.push_back(nullptr);
}

void SpeakUtf8()
{
    SetConsoleOutputCP(CP_UTF8);
}

} // namespace tool
