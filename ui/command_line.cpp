#include "command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

namespace phrasecount {
namespace {

// Qt's parser knows nothing of the environment; the lines line up with its columns.
constexpr const char* kEnvironmentHelp =
    "\n"
    "Environment:\n"
    "  SEARCH_HOST        The search service's host[:port] (plain HTTP);\n"
    "                     www.baidu.com when unset or empty.\n";

std::string Local(const QString& text) { return text.toLocal8Bit().toStdString(); }

QString Decoded(const std::string& argument) {
    return QString::fromLocal8Bit(argument.data(), static_cast<qsizetype>(argument.size()));
}

// The argument's own bytes: a file name need not be valid in the system's encoding, and
// its decoded form would name another file.
std::string RawArgument(const std::vector<std::string>& arguments, const QString& decoded) {
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        if (Decoded(arguments[i]) == decoded) return arguments[i];
    }
    return Local(decoded);
}

}  // namespace

CommandLine ReadCommandLine(const std::vector<std::string>& arguments) {
    QStringList list;
    for (const std::string& argument : arguments) list << Decoded(argument);
    QCommandLineParser parser;
    // "-platform" is one unknown option, not eight.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("Looks up how many web pages hold each phrase of a list."));
    // Our own help and version options: Qt's would offer help on Qt's options, which the
    // program does not take.
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Print this help and exit."));
    const QCommandLineOption version(
        QStringList{QStringLiteral("V"), QStringLiteral("v"), QStringLiteral("version")},
        QStringLiteral("Print the version and exit."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument(
        QStringLiteral("FILE"),
        QStringLiteral("The phrase list to load (GBK, one phrase per line); end.txt in the "
                       "working folder when none is given."),
        QStringLiteral("[FILE]"));

    CommandLine command;
    if (!parser.parse(list)) {
        command.action = CommandLine::Action::Refuse;
        command.text = Local(parser.errorText());
        return command;
    }
    if (parser.isSet(help)) {
        command.action = CommandLine::Action::ShowHelp;
        // The usage line names the program as it is installed, whatever started it.
        const QString text = parser.helpText();
        command.text = "Usage: phrasecount [options] [FILE]" +
                       Local(text.mid(text.indexOf(QLatin1Char('\n')))) + kEnvironmentHelp;
        return command;
    }
    if (parser.isSet(version)) {
        command.action = CommandLine::Action::ShowVersion;
        command.text = std::string("phrasecount ") + PHRASECOUNT_VERSION + "\n";
        return command;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        command.action = CommandLine::Action::Refuse;
        command.text = "Only one phrase file can be given, not " + std::to_string(files.size());
        return command;
    }
    if (files.size() == 1) {
        command.phrase_file = RawArgument(arguments, files.front());
        if (command.phrase_file.empty()) {
            command.action = CommandLine::Action::Refuse;
            command.text = "The phrase file's name is empty";
        }
    }
    return command;
}

}  // namespace phrasecount
