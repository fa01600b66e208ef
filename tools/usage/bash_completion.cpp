// SPDX-License-Identifier: MIT
// The bash completion script of a tool, written from its command line: on Tab, the value of the
// option before the cursor, else an option (after "-"), else a command, else what the command's
// argument at the cursor takes.
#include <cctype>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tools/usage/command_line.h"

namespace orva::usage {

namespace {

// Characters that stand in the script as they are, inside double quotes and in a case pattern.
bool IsPlain(char c) {
    // The cast matters: std::isalnum is undefined for a negative char. Spaces, quotes, $,
    // backslashes and the pattern characters * ? [ | ) are not in the set, so they are refused
    // unless the caller names them in `also`.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
           std::string("-_.:+,@%/").find(c) != std::string::npos;
}

// `text`, after making sure that it needs no quoting; `also` are more characters it may hold.
const std::string& Plain(const std::string& text, const char* what, const std::string& also = "") {
    // Empty text fails too: it would vanish from a word list and leave a hole in a case pattern.
    bool plain = !text.empty();
    for (char c : text) plain = plain && (IsPlain(c) || also.find(c) != std::string::npos);
    if (!plain) {
        throw std::invalid_argument(std::string("the completion cannot hold the ") + what + " '" +
                                    text + "'");
    }
    // This is the caller's own string, not a copy, so it must not outlive the argument.
    return text;
}

// The short name, if there is one, then the long one, such as "-p" and "--port". Both pass Plain
// here, so callers can put them into the script without a further check.
std::vector<std::string> Names(const OptionSpec& option) {
    std::vector<std::string> names;
    if (!option.shortName.empty()) names.push_back(Plain(option.shortName, "option"));
    names.push_back(Plain(option.longName, "option"));
    return names;
}

// Builds the script by appending to m_out piece by piece. It keeps a reference to the command
// line, which must outlive it. Names, words and patterns go through Plain before they are used as
// shell code, and a bad one ends the whole run with an exception.
class Script {
  public:
    explicit Script(const CommandLine& line) : m_line(line) {
        // _orva_rfid_sim for orva-rfid-sim.
        m_function = "_";
        // Checking the tool name here lets Text() write it unquoted later.
        for (char c : Plain(line.tool, "tool name")) m_function += c == '-' ? '_' : c;
    }

    // Starts m_out afresh, then adds the helper functions, the main function and the line that
    // registers it with bash.
    std::string Text() {
        m_out = "# bash completion for " + m_line.tool + "  -*- shell-script -*-\n";
        const char* table = m_line.commands.empty() ? "options" : "commands and options";
        m_out += "#\n# Written at build time from the tool's table of " + std::string(table) +
                 ", which also drives\n# its parser, its --help and its manual page: change the "
                 "table, not this file.\n";
        // Each helper is written only if something calls it. These conditions must agree with
        // Action(), which writes the calls, or the script would call a function that it does not
        // define.
        if (Offers(Offer::kDevices)) DeviceFunctions();
        if (Offers(Offer::kFiles)) FileFunction();
        // Only the loop from CommandAndArguments() calls this helper, and a tool without commands
        // has no such loop.
        if (!m_line.commands.empty()) TakesValueFunction();
        MainFunction();
        m_out += "complete -F " + m_function + " " + m_line.tool + "\n";
        return m_out;
    }

  private:
    bool Offers(Offer offer) const {
        for (const OptionSpec& option : m_line.options) {
            // An option without a value never reaches Action(), so what it offers does not count.
            if (option.TakesValue() && option.value.offer == offer) return true;
        }
        for (const CommandSpec& command : m_line.commands) {
            for (const ArgumentSpec& argument : command.arguments) {
                if (argument.completion.offer == offer) return true;
            }
        }
        return false;
    }

    // The command that fills COMPREPLY with what `completion` offers for "$cur".
    std::string Action(const Completion& completion) const {
        switch (completion.offer) {
            case Offer::kNothing:
                break;
            case Offer::kWords: {
                std::vector<std::string> words;
                for (const std::string& word : completion.words) {
                    // compgen -W splits its list at spaces, so a word with a space in it would
                    // become two; Plain refuses it.
                    words.push_back(Plain(word, "word"));
                }
                // mapfile puts each line of the output into one element, with no further splitting
                // or pattern expansion. The words "0" and "1" give compgen -W "0 1".
                return "mapfile -t COMPREPLY < <(compgen -W \"" + Join(words, " ") +
                       "\" -- \"$cur\")";
            }
            case Offer::kFiles:
                return m_function + "_complete_file \"$cur\"";
            case Offer::kDevices:
                return m_function + "_complete_device \"$cur\"";
        }
        // Reached for kNothing: an empty array offers nothing.
        return "COMPREPLY=()";
    }

    // Writes two functions: one prints the devices that exist, the other filters them by the typed
    // word and falls back to files.
    void DeviceFunctions() {
        std::string root = "_";
        // The first underscore is dropped and put back by `root`: _orva_rfid gives
        // _ORVA_RFID_DEVICE_ROOT.
        for (char c : m_function.substr(1)) {
            root += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        root += "_DEVICE_ROOT";
        std::string patterns;
        for (const std::string& pattern : m_line.devicePatterns) {
            // The pattern is put directly after "$root", so it needs its own slash. /dev/ttyUSB*
            // becomes "$root"/dev/ttyUSB*, with the pattern outside the quotes so that bash
            // expands it.
            if (pattern.empty() || pattern[0] != '/') {
                throw std::invalid_argument("a device pattern starts with /, not '" + pattern +
                                            "'");
            }
            patterns += " \"$root\"" + Plain(pattern, "device pattern", "*?");
        }
        // Must come after the loop: by now no pattern can hold a line break, which would end the
        // shell comment early.
        m_out += "\n# The devices that exist among " + Join(m_line.devicePatterns, ", ") + ".\n";
        m_out += "# " + root + ", when set, is a folder that stands for / (for tests).\n";
        m_out += m_function + "_devices()\n{\n";
        // The "-" in the expansion gives an empty root when the variable is unset, even under set
        // -u.
        m_out += "    local root=${" + root + "-} device\n";
        m_out += "    for device in" + patterns + "; do\n";
        // A pattern that matches nothing stays in the loop as its own text; the -e test drops it.
        m_out += "        [[ -e $device ]] && printf '%s\\n' \"$device\"\n";
        m_out += "    done\n}\n";

        m_out +=
            "\n# COMPREPLY: the devices that start with $1, else the files that do (a "
            "pseudo-terminal,\n# a link of a simulated reader; a port number typed by hand "
            "completes to nothing).\n";
        m_out += m_function + "_complete_device()\n{\n";
        // Makes compgen split the device list at line ends only, so a path with a space stays
        // whole.
        m_out += "    local IFS=$'\\n'\n";
        m_out += "    mapfile -t COMPREPLY < <(compgen -W \"$(" + m_function +
                 "_devices)\" -- \"$1\")\n";
        // With nothing typed and no device present, nothing is offered, rather than every file in
        // the folder.
        m_out += "    if [[ ${#COMPREPLY[@]} -eq 0 && -n $1 ]]; then\n";
        m_out += "        mapfile -t COMPREPLY < <(compgen -f -- \"$1\")\n";
        // Tells bash that the results are file names, so that it quotes them and marks folders
        // with a slash. compopt fails outside a running completion, hence the silenced error.
        m_out += "        compopt -o filenames 2>/dev/null\n";
        m_out += "    fi\n}\n";
    }

    void FileFunction() {
        m_out += "\n# COMPREPLY: the files that start with $1.\n";
        m_out += m_function + "_complete_file()\n{\n";
        m_out += "    mapfile -t COMPREPLY < <(compgen -f -- \"$1\")\n";
        m_out += "    compopt -o filenames 2>/dev/null\n}\n";
    }

    // Covers the options of single commands as well as the general ones, since the loop that uses
    // it may meet either.
    void TakesValueFunction() {
        std::vector<std::string> names;
        for (const OptionSpec& option : m_line.options) {
            if (!option.TakesValue()) continue;
            for (const std::string& name : Names(option)) names.push_back(name);
        }
        m_out += "\n# Whether option $1 takes a value: the word after it is that value.\n";
        m_out += m_function + "_takes_value()\n{\n";
        // Without names the case would have an empty pattern, a syntax error; the function then
        // just returns 1.
        if (!names.empty()) {
            m_out += "    case $1 in\n";
            m_out += "        " + Join(names, " | ") + ")\n";
            m_out += "            return 0\n";
            m_out += "            ;;\n";
            m_out += "    esac\n";
        }
        m_out += "    return 1\n}\n";
    }

    void MainFunction() {
        // For --port=/dev/x the words are "--port", "=" and "/dev/x". At the last one prev is "=",
        // so the word before it is used instead. Right after "=", cur is "=" itself and is
        // emptied, while prev is already the option.
        m_out += "\n" + m_function + "()\n{\n";
        // The word at the cursor and the two before it.
        m_out += R"(    local cur=${COMP_WORDS[COMP_CWORD]} prev='' before=''
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    ((COMP_CWORD > 1)) && before=${COMP_WORDS[COMP_CWORD - 2]}
    # bash splits "--name=value" into "--name" "=" "value".
    if [[ $cur == = ]]; then
        cur=''
    elif [[ $prev == = ]]; then
        prev=$before
    fi

)";
        std::vector<std::string> options;
        std::vector<std::string> commands;
        for (const OptionSpec& option : m_line.options) {
            // A command's own options are added by OptionsOfTheCommand() once the command is
            // known.
            if (!option.commands.empty()) continue;
            for (const std::string& name : Names(option)) options.push_back(name);
        }
        for (const CommandSpec& command : m_line.commands) {
            // This is the one check of the command names; the later methods write them into case
            // patterns as they are.
            commands.push_back(Plain(command.name, "command"));
        }
        if (!commands.empty()) m_out += "    local commands=\"" + Join(commands, " ") + "\"\n";
        m_out += "    local options=\"" + Join(options, " ") + "\"\n\n";
        // Must come first: the word after an option that takes a value is that value, even if it
        // starts with "-" or looks like a command.
        OptionValues();
        // With no commands to choose from, options are offered even before a "-" is typed.
        if (m_line.commands.empty()) {
            m_out += "    mapfile -t COMPREPLY < <(compgen -W \"$options\" -- \"$cur\")\n}\n";
            return;
        }
        // Sets $command and $arguments, which the parts below read, so it has to precede them.
        CommandAndArguments();
        OptionsOfTheCommand();
        m_out += "    if [[ -z $command ]]; then\n";
        m_out += "        mapfile -t COMPREPLY < <(compgen -W \"$commands\" -- \"$cur\")\n";
        m_out += "        return\n";
        m_out += "    fi\n";
        Arguments();
        m_out += "}\n";
    }

    // The word after an option that takes a value: options that offer the same are one case.
    void OptionValues() {
        // Pairs of action and option names, in a vector so that the cases keep the table's order.
        // If --in and --out both offer files, their actions are the same text and they share one
        // case.
        std::vector<std::pair<std::string, std::vector<std::string>>> cases;
        for (const OptionSpec& option : m_line.options) {
            if (!option.TakesValue()) continue;
            const std::string action = Action(option.value);
            auto same = cases.begin();
            while (same != cases.end() && same->first != action) ++same;
            // insert may move the elements, so `same` is taken again from its result.
            if (same == cases.end()) same = cases.insert(cases.end(), {action, {}});
            for (const std::string& name : Names(option)) same->second.push_back(name);
        }
        if (cases.empty()) return;
        m_out += "    # The value of the option before.\n";
        m_out += "    case $prev in\n";
        for (const auto& [action, names] : cases) {
            m_out += "        " + Join(names, " | ") + ")\n";
            m_out += "            " + action + "\n";
            // Returns even when the value offers nothing, so that commands are not suggested in
            // place of a number.
            m_out += "            return\n";
            m_out += "            ;;\n";
        }
        m_out += "    esac\n\n";
    }

    void CommandAndArguments() {
        const std::string takesValue = m_function + "_takes_value";
        m_out +=
            "    # The command and how many of its arguments come before the word being "
            "completed.\n";
        m_out += "    local i word command='' arguments=0\n";
        // Starts at 1 to skip the tool's name and stops before the word at the cursor.
        m_out += "    for ((i = 1; i < COMP_CWORD; i++)); do\n";
        m_out += "        word=${COMP_WORDS[i]}\n";
        // In "--port X read 4" followed by Tab, --port skips X, read becomes the command and 4
        // makes arguments 1. For "--port=X" the "=" is skipped as well. Other words with a dash
        // are passed over alone.
        m_out += "        if " + takesValue + " \"$word\"; then\n";
        m_out += R"(            [[ ${COMP_WORDS[i + 1]} == = ]] && ((i++))
            ((i++))
        elif [[ $word == -* || $word == = ]]; then
            :
        elif [[ -z $command ]]; then
            command=$word
        else
            ((arguments++))
        fi
    done

)";
    }

    // The names of the options that belong to the command alone.
    std::vector<std::string> OwnOptionNames(const CommandSpec& command) const {
        std::vector<std::string> names;
        for (const OptionSpec& option : m_line.options) {
            if (!BelongsTo(option, command.name)) continue;
            for (const std::string& name : Names(option)) names.push_back(name);
        }
        return names;
    }

    // After "-": the options of every command and those of the command given.
    void OptionsOfTheCommand() {
        std::string own;
        for (const CommandSpec& command : m_line.commands) {
            const std::vector<std::string> names = OwnOptionNames(command);
            // A command without own options gets no arm, and $own stays empty for it, as it does
            // before a command is typed.
            if (names.empty()) continue;
            own += "            " + command.name + ") own=\"" + Join(names, " ") + "\" ;;\n";
        }
        m_out += "    if [[ $cur == -* ]]; then\n";
        if (own.empty()) {
            m_out += "        mapfile -t COMPREPLY < <(compgen -W \"$options\" -- \"$cur\")\n";
        } else {
            m_out += "        local own=''\n";
            m_out += "        case $command in\n" + own + "        esac\n";
            m_out += "        mapfile -t COMPREPLY < <(compgen -W \"$options $own\" -- \"$cur\")\n";
        }
        m_out += "        return\n";
        m_out += "    fi\n";
    }

    // What the argument at the cursor takes: the repeating last argument takes every position
    // from its own on.
    void Arguments() {
        std::string cases;
        for (const CommandSpec& command : m_line.commands) {
            std::string lines;
            for (std::size_t i = 0; i < command.arguments.size(); ++i) {
                const ArgumentSpec& argument = command.arguments[i];
                // Writes no line, but the index still advances, so later arguments keep their
                // positions.
                if (argument.completion.offer == Offer::kNothing) continue;
                const std::string action = Action(argument.completion);
                const std::string position = std::to_string(i);
                // A repeating first argument fits every position, so it needs no test.
                if (argument.repeats && i == 0) {
                    lines += "            " + action + "\n";
                } else {
                    // $arguments counts the arguments before the cursor, which equals the
                    // zero-based index of the one being typed. A repeating argument at index 1
                    // gives ((arguments >= 1)), a single one ((arguments == 1)).
                    lines += "            ((arguments " +
                             std::string(argument.repeats ? ">=" : "==") + " " + position +
                             ")) && " + action + "\n";
                }
            }
            if (!lines.empty())
                cases += "        " + command.name + ")\n" + lines + "            ;;\n";
        }
        m_out += "    # The argument of the command.\n";
        m_out += "    case $command in\n" + cases;
        // Catches unknown commands and those whose arguments all offer nothing.
        m_out += "        *)\n";
        m_out += "            COMPREPLY=()\n";
        m_out += "            ;;\n";
        m_out += "    esac\n";
    }

    const CommandLine& m_line;
    // The main function's name and the prefix of all the helpers.
    std::string m_function;
    std::string m_out;
};

}  // namespace

std::string BashCompletion(const CommandLine& line) { return Script(line).Text(); }

}  // namespace orva::usage
