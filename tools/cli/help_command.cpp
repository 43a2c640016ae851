#include "help_command.h"

#include "usage_error.h"

#include <cstdio>

namespace tool {

namespace {

void Print(const CLI::App& command, const std::string& name)
{
    const std::string page =
        command.get_formatter()->make_help(&command, name, CLI::AppFormatMode::Normal);
    std::fputs(page.c_str(), stdout);
}

} // namespace

CLI::App* AddHelpCommand(CLI::App& program, std::string& topic)
{
    const std::vector<CLI::App*> commands = program.get_subcommands({});
    CLI::App* help = program.add_subcommand("help", "Print this help, or a command's: "
                                                    "chromastrander help render");
    // The parser takes a command's name for that command wherever it
    // stands, so each command is a topic of its own here, named alike (and
    // not listed: the positional says it).
    for (const CLI::App* command : commands) {
        help->add_subcommand(command->get_name(), command->get_description())
            ->allow_extras()
            ->group("");
    }
    help->add_option("command", topic, "The command to describe")->type_name("COMMAND");
    help->allow_extras();
    // Not listed among the commands given, so that a mistake in it points to
    // the program's help page rather than to the help command's.
    help->silent();
    return help;
}

int RunHelp(const CLI::App& program, const CLI::App& help, const std::string& topic)
{
    const std::vector<CLI::App*> asked = help.get_subcommands();
    if (asked.empty() && topic.empty()) {
        Print(program, program.get_name());
        return 0;
    }
    const std::string name = asked.empty() ? topic : asked.front()->get_name();
    const std::vector<const CLI::App*> commands = program.get_subcommands(
        [&name](const CLI::App* command) { return command->get_name() == name; });
    if (commands.empty()) {
        return ReportUnknownCommand(program, name);
    }
    Print(*commands.front(), program.get_name() + " " + name);
    return 0;
}

} // namespace tool
