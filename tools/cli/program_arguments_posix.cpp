#include "program_arguments.h"

namespace tool {

ProgramArguments::ProgramArguments(int argc, char** argv) : words_(argv, argv + argc)
{
    for (std::string& word : words_) {
        pointers_.push_back(word.data());
    }
    pointers_.push_back(nullptr);
}

void SpeakUtf8() {} // the terminal reads the bytes as they are

} // namespace tool
