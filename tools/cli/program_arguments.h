// The command line as the program reads it: UTF-8 words on every system,
// the program's name first. On Windows, main's narrow arguments are in the
// system's own code page, which cannot hold every file name: the words are
// read again from the wide command line.
#pragma once

#include <string>
#include <vector>

namespace tool {

class ProgramArguments {
  public:
    ProgramArguments(int argc, char** argv);
    ProgramArguments(const ProgramArguments&) = delete;
    ProgramArguments& operator=(const ProgramArguments&) = delete;

    int count() const { return static_cast<int>(words_.size()); }
    // As main's argv: count() words, then a null.
    char** values() { return pointers_.data(); }

  private:
    std::vector<std::string> words_;
    std::vector<char*> pointers_;
};

// Text written to standard output and error reaches a console as UTF-8.
void SpeakUtf8();

} // namespace tool
