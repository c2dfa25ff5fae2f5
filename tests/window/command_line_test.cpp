// The command line: folders kept as bytes, --type, --help and --version, usage errors; and
// the real program answering them as a command-line user expects, with Qt's own options.
#include "command_line.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

using namespace twinpics;
using Action = CommandLine::Action;

// Each _data slot fills a table, and its matching test slot runs once for each row.
class CommandLineTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void argumentsAreRead_data();
    void argumentsAreRead();
    void theProgramAnswers_data();
    void theProgramAnswers();
};

void CommandLineTest::argumentsAreRead_data() {
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("typeTag");
    QTest::addColumn<QByteArrayList>("paths");
    QTest::addColumn<QByteArray>("error");
    // Actions are stored as ints because the table columns are int. A row without --type expects
    // HandOff::noType. The rows map gif to 1, png to 2 and tiff to 3.
    const int none = HandOff::noType;
    const int open = int(Action::open), help = int(Action::help);
    const int version = int(Action::version), usage = int(Action::usageError);
    QTest::newRow("folders") << QByteArrayList{"first dir", "/second"} << open << none
                             << QByteArrayList{"first dir", "/second"} << QByteArray();
    // Folders are kept as raw bytes, so arguments that are not valid UTF-8 come back unchanged.
    QTest::newRow("bytes that are not UTF-8") << QByteArrayList{"d\xff\xfe"} << open << none
                                              << QByteArrayList{"d\xff\xfe"} << QByteArray();
    QTest::newRow("a type, then a folder")
        << QByteArrayList{"--type", "png", "x"} << open << 2 << QByteArrayList{"x"} << QByteArray();
    QTest::newRow("a type after the folder")
        << QByteArrayList{"x", "--type=gif"} << open << 1 << QByteArrayList{"x"} << QByteArray();
    QTest::newRow("a type alone") << QByteArrayList{"--type", "tiff"} << open << 3
                                  << QByteArrayList{} << QByteArray();
    // After "--", every argument is a folder, even ones that look like options.
    QTest::newRow("folders after --")
        << QByteArrayList{"--", "--type", "-x", "--help"} << open << none
        << QByteArrayList{"--type", "-x", "--help"} << QByteArray();
    // A lone "-" counts as a folder, while an empty argument is dropped.
    QTest::newRow("a lone dash, an empty argument")
        << QByteArrayList{"-", ""} << open << none << QByteArrayList{"-"} << QByteArray();
    // Help wins over an earlier unknown option, and version wins over a later bad type. In both
    // cases no paths and no error are returned.
    QTest::newRow("help before an error")
        << QByteArrayList{"--bogus", "--help"} << help << none << QByteArrayList{} << QByteArray();
    QTest::newRow("-h") << QByteArrayList{"x", "-h"} << help << none << QByteArrayList{}
                        << QByteArray();
    QTest::newRow("version") << QByteArrayList{"--version", "--type", "bmp"} << version << none
                             << QByteArrayList{} << QByteArray();
    // On a usage error, paths come back empty even if folders were given before the bad argument.
    QTest::newRow("an unknown option")
        << QByteArrayList{"x", "--bogus"} << usage << none << QByteArrayList{}
        << QByteArray("unknown option '--bogus'");
    QTest::newRow("an unknown short option")
        << QByteArrayList{"-x"} << usage << none << QByteArrayList{}
        << QByteArray("unknown option '-x'");
    QTest::newRow("an unknown type") << QByteArrayList{"--type", "bmp"} << usage << none
                                     << QByteArrayList{} << QByteArray("unknown image type 'bmp'");
    // Type names are case-sensitive, so "JPEG" is rejected.
    QTest::newRow("a type in capitals")
        << QByteArrayList{"--type=JPEG"} << usage << none << QByteArrayList{}
        << QByteArray("unknown image type 'JPEG'");
    QTest::newRow("an empty type") << QByteArrayList{"--type="} << usage << none << QByteArrayList{}
                                   << QByteArray("unknown image type ''");
    QTest::newRow("a type without a value")
        << QByteArrayList{"x", "--type"} << usage << none << QByteArrayList{}
        << QByteArray("--type needs a value");
    QTest::newRow("two types") << QByteArrayList{"--type", "png", "--type=gif"} << usage << none
                               << QByteArrayList{} << QByteArray("--type given more than once");
}

void CommandLineTest::argumentsAreRead() {
    QFETCH(QByteArrayList, arguments);
    QFETCH(int, action);
    QFETCH(int, typeTag);
    QFETCH(QByteArrayList, paths);
    QFETCH(QByteArray, error);
    // As main() gets them: argv, the program's name first.
    QByteArrayList argv{"twinpics"};
    argv += arguments;
    std::vector<char*> pointers;
    for (QByteArray& argument : argv)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    const CommandLine line = parseCommandLine(argumentBytes(int(argv.size()), pointers.data()));
    QCOMPARE(int(line.action), action);
    QCOMPARE(line.typeTag, typeTag);
    QCOMPARE(line.paths, paths);
    // The error only has to start with the expected text, so the real message can say more after
    // it.
    QVERIFY2(line.error.startsWith(error), line.error.constData());
}

void CommandLineTest::theProgramAnswers_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    // output is a regular expression matched against standard output. error is a substring of
    // standard error, and an empty error means standard error must be empty.
    QTest::addColumn<QString>("output"); // a pattern for standard output
    QTest::addColumn<QString>("error");  // a part of standard error
    // Brackets and the pipe are escaped because the usage line is used inside a pattern.
    const QString usage = "usage: twinpics \\[--type jpeg\\|gif\\|png\\|tiff\\] \\[FOLDER...\\]\n";
    // No display and no platform set: --help and --version need neither.
    QTest::newRow("--help") << QStringList{"--help"} << 0 << "^" + usage + "(.|\n)*--version"
                            << QString();
    QTest::newRow("--version") << QStringList{"--version"} << 0
                               << QString("^twinpics \\d+\\.\\d+\\.\\d+\n$") << QString();
    // Qt's own options are Qt's; what follows them is ours.
    QTest::newRow("-platform, then --version")
        << QStringList{"-platform", "offscreen", "--version"} << 0
        << QString("^twinpics \\d+\\.\\d+\\.\\d+\n$") << QString();
    // A usage error exits with 2, prints nothing on standard output, and writes a message starting
    // with the program's name.
    QTest::newRow("-platform, then a bad type")
        << QStringList{"-platform", "offscreen", "--type", "bmp", "/tmp"} << 2 << QString("^$")
        << QString("twinpics: unknown image type 'bmp'");
    // After an unknown option, standard error also shows the usage line.
    QTest::newRow("an unknown option")
        << QStringList{"-platform", "offscreen", "--bogus"} << 2 << QString("^$")
        << QString("twinpics: unknown option '--bogus'\nusage: twinpics");
}

// Runs the built program as a separate process, so exit codes and both output streams are checked
// for real.
void CommandLineTest::theProgramAnswers() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, error);
    QTemporaryDir runtime;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The display and platform variables are removed, so these answers must come without any
    // display.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(name);
    // A fresh runtime folder per row keeps whatever the program puts there apart from other runs.
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(TWINPICS_PROGRAM, arguments);
    // The test fails if the program has not finished within 30 seconds.
    QVERIFY(program.waitForFinished(30000));
    const QString standardOutput = QString::fromLocal8Bit(program.readAllStandardOutput());
    const QString standardError = QString::fromLocal8Bit(program.readAllStandardError());
    // A crash counts as a failure even if its exit code happens to match.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), exitCode);
    QVERIFY2(QRegularExpression(output).match(standardOutput).hasMatch(),
             qPrintable(standardOutput));
    // The second check makes an empty expectation require empty standard error, and a non-empty
    // one require some output there.
    QVERIFY2(standardError.contains(error) && (error.isEmpty() == standardError.isEmpty()),
             qPrintable(standardError));
}

// Starts a QCoreApplication with no GUI, which is enough to drive QProcess.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "command_line_test.moc"
