/*
 * Starts one FakePCloudServer from the command line and keeps it running in Qt's event loop. The
 * folder is checked before the server is made, and the code is set before it listens. Exit code 2
 * stands for a bad folder and 1 for a port that cannot be opened.
 */
#include "fake_pcloud_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

// fake_pcloud --root <folder> --port <n> [--code <code>]
// Serves the folder as a pCloud public folder on 127.0.0.1 until killed.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Stand-in pCloud public-folder API on 127.0.0.1"));
    parser.addHelpOption();
    const QCommandLineOption root(QStringLiteral("root"), QStringLiteral("Folder to serve."), QStringLiteral("folder"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port (0 = any free one)."),
                                  QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption code(QStringLiteral("code"), QStringLiteral("Public-link code to accept."),
                                  QStringLiteral("code"), lumora::fake::FakePCloudServer::defaultCode());
    parser.addOptions({root, port, code});
    // Ends the program itself on --help or an unknown option.
    parser.process(app);

    const QString folder = parser.value(root);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        std::fprintf(stderr, "fake_pcloud: --root must name a folder\n");
        return 2;
    }
    lumora::fake::FakePCloudServer server(folder);
    server.setCode(parser.value(code));
    if (!server.listen(quint16(parser.value(port).toUInt()))) {
        std::fprintf(stderr, "fake_pcloud: cannot listen on port %s\n", qPrintable(parser.value(port)));
        return 1;
    }
    // Printed after listen(), because with port 0 the system picks the port and this line is where
    // the caller learns it.
    std::printf("fake_pcloud: %s code=%s root=%s\n", qPrintable(server.apiUrl()), qPrintable(server.code()),
                qPrintable(server.root()));
    // Output to a pipe is buffered, and exec() does not return while the server runs, so a waiting
    // parent process would not see the line without the flush.
    std::fflush(stdout);
    return app.exec();
}
