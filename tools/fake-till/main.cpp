// A stand-in till for running the display without one. See README.md.

#include "fakeTill.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QMap>

#include <cstdio>

// Reads the options, checks the two mode names, sets up one FakeTill and then runs Qt's event
// loop. The till gets its settings before it starts to listen, so no connection meets a
// half-configured one. The exit code tells an unknown mode name (2) from a failed listen (1).
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("fake-till"));

    QCommandLineParser args;
    args.setApplicationDescription(QStringLiteral("Answers a kitchen display's till requests."));
    args.addHelpOption();
    const QCommandLineOption port({QStringLiteral("p"), QStringLiteral("port")},
                                  QStringLiteral("Port of the request socket (5559)."), QStringLiteral("port"),
                                  QStringLiteral("5559"));
    // No default is given, so leaving the option out yields an empty string, which by the help
    // text means that any password will do.
    const QCommandLineOption password(QStringLiteral("password"),
                                      QStringLiteral("The till's password; any other is refused. Empty: any."),
                                      QStringLiteral("digits"));
    const QCommandLineOption folder({QStringLiteral("d"), QStringLiteral("folder")},
                                    QStringLiteral("Folder of program data (N.xml), settings and language files."),
                                    QStringLiteral("dir"), QStringLiteral("."));
    const QCommandLineOption handshake(QStringLiteral("handshake"),
                                       QStringLiteral("accept, refuse, refuse-empty, silent or close."),
                                       QStringLiteral("mode"), QStringLiteral("accept"));
    const QCommandLineOption reply(QStringLiteral("reply"),
                                   QStringLiteral("answer, refuse, silent, close-early or pieces."),
                                   QStringLiteral("mode"), QStringLiteral("answer"));
    const QCommandLineOption refusal(QStringLiteral("refusal"), QStringLiteral("Text of a refusal."),
                                     QStringLiteral("text"), QStringLiteral("Request refused"));
    const QCommandLineOption pieceSize(QStringLiteral("piece-size"), QStringLiteral("Bytes per piece (8)."),
                                       QStringLiteral("bytes"), QStringLiteral("8"));
    const QCommandLineOption pieceMs(QStringLiteral("piece-ms"), QStringLiteral("Milliseconds between pieces (20)."),
                                     QStringLiteral("ms"), QStringLiteral("20"));
    args.addOptions({port, password, folder, handshake, reply, refusal, pieceSize, pieceMs});
    // process() ends the program itself after --help or an unknown option, so the code below runs
    // only when the options parsed.
    args.process(app);

    using H = plvtest::FakeTill::Handshake;
    using R = plvtest::FakeTill::Reply;
    // The keys are the spellings accepted on the command line, and the option's default must be
    // one of them. A new mode needs an entry here and a word in the help text above.
    const QMap<QString, H> handshakes{{QStringLiteral("accept"), H::Accept},
                                      {QStringLiteral("refuse"), H::Refuse},
                                      {QStringLiteral("refuse-empty"), H::RefuseWithoutText},
                                      {QStringLiteral("silent"), H::Silent},
                                      {QStringLiteral("close"), H::Close}};
    const QMap<QString, R> replies{{QStringLiteral("answer"), R::Answer},
                                   {QStringLiteral("refuse"), R::Refuse},
                                   {QStringLiteral("silent"), R::Silent},
                                   {QStringLiteral("close-early"), R::CloseEarly},
                                   {QStringLiteral("pieces"), R::Pieces}};
    // This check has to come before the lookups below: QMap::value() returns a default-constructed
    // enum for an unknown key, so a mistyped mode would silently select some other one.
    if (!handshakes.contains(args.value(handshake)) || !replies.contains(args.value(reply))) {
        std::fprintf(stderr, "unknown --handshake or --reply mode\n");
        return 2;
    }

    plvtest::FakeTill till;
    till.onLog = [](const QString &line) {
        std::printf("%s\n", qPrintable(line));
        // Output to a pipe or file is buffered in blocks, so without the flush a script that
        // follows the log would see the lines late.
        std::fflush(stdout);
    };
    till.setPassword(args.value(password));
    till.setFolder(args.value(folder));
    till.setHandshake(handshakes.value(args.value(handshake)));
    till.setReply(replies.value(args.value(reply)));
    till.setRefusalText(args.value(refusal));
    till.setPieceSize(args.value(pieceSize).toInt());
    till.setPieceInterval(args.value(pieceMs).toInt());
    // Any binds to all network interfaces, so a display on another machine can connect too.
    if (!till.listen(quint16(args.value(port).toUInt()), QHostAddress(QHostAddress::Any)))
        return 1;
    // Nothing in this function ends the loop, so the program runs on after a successful listen.
    return app.exec();
}
