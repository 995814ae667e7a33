/*
 * Turns the program's arguments into a CommandLine with Qt's parser, and produces the help and
 * version texts. describe sets up the same options for parsing and for help, so the two agree.
 * Parsing checks, in order, for parse errors, help, version and then the positional design
 * argument, and returns at the first that applies.
 */
#include "app/command_line.h"

#include "about/version.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <optional>

namespace flowrig {

namespace {

constexpr const char* kProgram = "flowrig";

void describe(QCommandLineParser& parser)
{
    parser.setApplicationDescription("Flowrig, a process-flow simulator.");
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument("design", "The design file (.pro) to open.", "[DESIGN.pro]");
}

// A local path from an argument that may be a URL ("file:///home/a/b%20c.pro").
// Nothing when it is a URL of another kind.
std::optional<QString> local_path(const QString& argument)
{
    // Only a scheme followed by "://" counts as a URL. Anything else, such as "C:\a.pro" or
    // "b.pro", is a path made absolute against the current directory.
    static const QRegularExpression url_scheme("^[A-Za-z][A-Za-z0-9+.-]*://");
    if (!url_scheme.match(argument).hasMatch())
        return QFileInfo(argument).absoluteFilePath();
    QUrl url(argument);
    // Any other kind of URL gives nothing, and parse_command_line then reports Usage.
    if (!url.isLocalFile())
        return std::nullopt;
    return QFileInfo(url.toLocalFile()).absoluteFilePath();
}

} // namespace

CommandLine parse_command_line(const QStringList& arguments)
{
    QCommandLineParser parser;
    describe(parser);
    CommandLine result;
    if (!parser.parse(arguments)) {
        result.action = CommandLine::Action::Usage;
        result.error = parser.errorText();
        return result;
    }
    if (parser.isSet("help") || parser.isSet("help-all")) {
        result.action = CommandLine::Action::Help;
        return result;
    }
    if (parser.isSet("version")) {
        result.action = CommandLine::Action::Version;
        return result;
    }
    const QStringList files = parser.positionalArguments();
    // Two or more positional arguments are a usage error. With none, design stays empty and the
    // action stays Run.
    if (files.size() > 1) {
        result.action = CommandLine::Action::Usage;
        result.error = "Only one design can be opened.";
        return result;
    }
    if (files.size() == 1) {
        std::optional<QString> path = local_path(files.first());
        if (!path) {
            result.action = CommandLine::Action::Usage;
            result.error = QString("Only local files can be opened: %1").arg(files.first());
            return result;
        }
        result.design = *path;
    }
    return result;
}

QString command_line_help()
{
    QCommandLineParser parser;
    describe(parser);
    QString text = parser.helpText();
    // Qt names the program by the path it was started with; the usage line names
    // the command instead, the same however it was started.
    qsizetype end = text.indexOf('\n');
    QString first = text.left(end);
    qsizetype options = first.indexOf(" [options]");
    // For "Usage: /usr/bin/flowrig [options] [DESIGN.pro]", the text becomes "Usage: flowrig
    // [options] [DESIGN.pro]" with the rest unchanged; without that shape, Qt's text stays as it
    // is.
    if (first.startsWith("Usage: ") && options > 0)
        text = "Usage: " + QString(kProgram) + text.mid(options);
    return text;
}

QString command_line_version()
{
    // Gives "Flowrig 2.0.0" and a newline, from the same constants as version_text.
    return QString("Flowrig %1.%2.%3\n")
        .arg(kVersionMajor)
        .arg(kVersionMinor)
        .arg(kVersionRevision);
}

} // namespace flowrig
