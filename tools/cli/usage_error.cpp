#include "usage_error.h"

#include "nearest_name.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace tool {

namespace {

constexpr const char* END_OF_OPTIONS = "--";

std::string_view WithoutDashes(std::string_view option)
{
    return option.substr(std::min(option.find_first_not_of('-'), option.size()));
}

std::vector<std::string> OptionNames(const CLI::App& command)
{
    std::vector<std::string> names;
    for (const CLI::Option* option : command.get_options()) {
        names.insert(names.end(), option->get_lnames().begin(), option->get_lnames().end());
    }
    return names;
}

std::vector<std::string> CommandNames(const CLI::App& program)
{
    std::vector<std::string> names;
    for (const CLI::App* command : program.get_subcommands(nullptr)) {
        names.push_back(command->get_name());
    }
    return names;
}

std::string UnknownOption(const CLI::App& command, std::string_view typed)
{
    const std::string_view option = typed.substr(0, typed.find('='));
    std::string text = "unknown option " + std::string(option);
    if (const auto nearest = NearestName(WithoutDashes(option), OptionNames(command))) {
        text += "; did you mean --" + *nearest + "?";
    }
    return text;
}

std::string UnknownCommand(const CLI::App& program, const std::string& name)
{
    std::string text = "unknown command " + name;
    if (const auto nearest = NearestName(name, CommandNames(program))) {
        text += "; did you mean " + *nearest + "?";
    }
    return text;
}

bool IsOption(const std::string& argument)
{
    return argument.size() > 1 && argument.starts_with('-');
}

// The first argument left over by a command: an option it does not know, or
// failing that a word it has no place for (often an unknown option's value).
std::optional<std::string> LeftOverByCommand(const CLI::App& command)
{
    std::vector<std::string> left = command.remaining();
    // "--", which ends the options, is kept among the words left over
    // even where the words after it are taken as footage.
    std::erase(left, END_OF_OPTIONS);
    const auto option = std::ranges::find_if(left, IsOption);
    if (option != left.end()) {
        return UnknownOption(command, *option);
    }
    if (!left.empty()) {
        return "unexpected argument " + left.front();
    }
    return std::nullopt;
}

// The same for the program. With no command given, a word left is a command
// it does not have (and the options that follow were likely meant for that);
// before a command, words left are values of options it does not know.
std::optional<std::string> LeftOverByProgram(const CLI::App& program)
{
    const std::vector<std::string> left = program.remaining();
    const auto word = std::ranges::find_if_not(left, IsOption);
    if (word != left.end() && program.get_subcommands().empty()) {
        return UnknownCommand(program, *word);
    }
    return LeftOverByCommand(program);
}

// "chromastrander render --help" for the command given, or the program's.
std::string HelpPage(const CLI::App& program)
{
    const std::vector<CLI::App*> given = program.get_subcommands();
    return given.empty() ? program.get_name() + " --help"
                         : program.get_name() + " " + given.front()->get_name() + " --help";
}

int Report(const CLI::App& program, const std::string& problem)
{
    std::fprintf(stderr, "%s: %s (see %s)\n", program.get_name().c_str(), problem.c_str(),
                 HelpPage(program).c_str());
    return EXIT_USAGE;
}

} // namespace

std::optional<std::string> UnexpectedArgument(const CLI::App& program)
{
    for (const CLI::App* command : program.get_subcommands()) {
        if (auto left = LeftOverByCommand(*command)) {
            return left;
        }
    }
    return LeftOverByProgram(program);
}

int ReportUsageError(const CLI::App& program, const std::string& problem)
{
    return Report(program, UnexpectedArgument(program).value_or(problem));
}

int ReportUnknownCommand(const CLI::App& program, const std::string& name)
{
    return Report(program, UnknownCommand(program, name));
}

} // namespace tool
