/*
 * Command-line front end that checks its arguments, hands source and output folder to
 * convertBible, and turns the result into printed text and an exit code.
 */
#include "importer/bible_import.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

using namespace lumora;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("usx_convert"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Converts a Bible (a folder of USFM files or one OSIS file) into USX 3 books <CODE>.usx."));
    parser.addHelpOption();
    parser.addOption(
        {{QStringLiteral("o"), QStringLiteral("out")}, QStringLiteral("Output folder."), QStringLiteral("dir")});
    parser.addPositionalArgument(QStringLiteral("source"), QStringLiteral("USFM folder or OSIS file."));
    // On --help or an unknown option this call prints its message and exits the process itself, so
    // nothing below runs.
    parser.process(app);

    QTextStream err(stderr);
    QTextStream out(stdout);
    const QStringList args = parser.positionalArguments();
    // Two sources, or one without -o, give exit code 2, which keeps usage mistakes distinct from a
    // failed conversion's 1.
    if (args.size() != 1 || !parser.isSet(QStringLiteral("out"))) {
        err << parser.helpText();
        return 2;
    }
    const BibleImportResult r = convertBible(args.first(), parser.value(QStringLiteral("out")));
    if (!r.ok()) {
        err << "usx_convert: " << r.error << "\n";
        return 1;
    }
    out << r.written.size() << " books, " << r.chapters << " chapters, " << r.verses << " verses\n";
    // Skipped entries are only reported; the exit code stays 0.
    if (!r.skipped.isEmpty())
        out << "left out: " << r.skipped.join(QStringLiteral(", ")) << "\n";
    return 0;
}
