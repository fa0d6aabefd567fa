// The card window shares its deck with nobody, and ends as a close would however it is ended.
// The other copy of the program is a real second process: this test program run again in the
// same directory ("--copy DIR ACTIONS..."), which opens its card window as the main block does,
// does what the actions say, and reports its message boxes on its standard output.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QProcess>
#include <QSessionManager>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <thread>

#include "platform/cardeditor.h"
#include "platform/endsignals.h"
#include "platform/warningbox.h"
#include "tests/support/unprivileged.h"
#include "tests/windows/cardwindow.h"

using platform::Answer;

namespace {

const std::vector<std::string> fivecards = {card("Adams"), card("Baker"), card("Clark"),
                                            card("Davis"), card("Evans")};

// The second copy: --copy DIR, then actions: "type=TEXT", "delete" (answered Yes), "add",
// "deactivate" and "comeback" (another program becomes active, and this one again), "title"
// (prints the window's title), "abort" (the next question is answered Abort).
int runcopy(int argc, char** argv) {
    QApplication app(argc, argv);
    std::filesystem::current_path(argv[2]);
    homedir = argv[2];
    platform::setapplicationtitle("Vellumar v 2.0");
    platform::ScriptedAnswers answers;
    const auto report = [&] {
        for (const auto& b : answers.shown()) {
            QString text = b.text;
            std::printf("box: %s\n", qPrintable(text.replace('\n', "\\n")));
        }
        std::fflush(stdout);
    };
    startingup = true;
    auto* form = new TForm1;
    startingup = false;
    if (!form->started()) {
        report();
        delete form;
        return 3;
    }
    platform::EndSignals ending;
    QObject::connect(&ending, &platform::EndSignals::received, form, &TForm1::endbysignal);
    form->show();
    if (!QTest::qWaitForWindowActive(form)) return 4;
    answers.clear();
    for (int i = 3; i < argc; ++i) {
        const QString action = argv[i];
        if (action.startsWith("type=")) QTest::keyClicks(form->Memo1, action.mid(5));
        if (action == "delete") {
            answers.push(Answer::yes);
            form->Delete1Click();
            answers.clear();  // the question
        }
        if (action == "add") form->Add1Click();
        if (action == "deactivate") emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
        if (action == "comeback") {
            emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
            QCoreApplication::processEvents();
        }
        if (action == "title") std::printf("title: %s\n", qPrintable(form->windowTitle()));
        if (action == "abort") answers.push(Answer::abort);
    }
    std::printf("ready\n");
    std::fflush(stdout);
    const int status = QApplication::exec();
    report();
    delete form;
    return status;
}

// A second copy of the program, started in a directory.
class Copy {
public:
    // As the user nobody when `unprivileged` and this test runs as root, which passes every
    // permission check.
    Copy(const testsupport::ScratchDir& dir, const QStringList& actions,
         bool unprivileged = false) {
        QStringList arguments = QStringList{QCoreApplication::applicationFilePath(), "--copy",
                                            QString::fromStdString(dir.path())} +
                                actions;
        if (unprivileged && geteuid() == 0)
            arguments = QStringList{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"} +
                        arguments;
        process_.setProgram(arguments.takeFirst());
        process_.setArguments(arguments);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
    }
    ~Copy() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    // The copy has done its actions and runs.
    bool ready() {
        for (;;) {
            while (!process_.canReadLine())
                if (!process_.waitForReadyRead(10000)) return false;
            const QByteArray line = process_.readLine();
            if (line == "ready\n") return true;
            output_ += line;
        }
    }
    void signal(int signo) { ::kill(static_cast<pid_t>(process_.processId()), signo); }
    void killoutright() {
        signal(SIGKILL);
        process_.waitForFinished();
    }
    // Its exit status once it has ended by itself, or -1.
    int status() {
        if (!process_.waitForFinished(10000) || process_.exitStatus() != QProcess::NormalExit)
            return -1;
        return process_.exitCode();
    }
    QStringList boxes() { return lines("box: "); }
    QStringList titles() { return lines("title: "); }

private:
    QStringList lines(const QByteArray& kind) {
        output_ += process_.readAllStandardOutput();
        QStringList out;
        for (const QByteArray& line : output_.split('\n'))
            if (line.startsWith(kind))
                out << QString::fromUtf8(line.mid(kind.size())).replace("\\n", "\n");
        return out;
    }

    QProcess process_;
    QByteArray output_;
};

// What a directory holds: each name with its size and time of change.
std::map<std::string, std::pair<std::uintmax_t, std::int64_t>> snapshot(
    const testsupport::ScratchDir& dir) {
    std::map<std::string, std::pair<std::uintmax_t, std::int64_t>> out;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        struct stat st {};
        lstat(e.path().c_str(), &st);
        out[e.path().filename()] = {static_cast<std::uintmax_t>(st.st_size),
                                    st.st_mtim.tv_sec * 1000000000 + st.st_mtim.tv_nsec};
    }
    return out;
}

// Whether any user may run this test program: the user nobody must, to be its second copy.
bool anyonemayrun() {
    std::filesystem::path p = QCoreApplication::applicationFilePath().toStdString();
    for (; !p.empty() && p != p.root_path(); p = p.parent_path()) {
        struct stat st {};
        if (stat(p.c_str(), &st) != 0 || !(st.st_mode & S_IXOTH)) return false;
    }
    return true;
}

QString inuse(const CardWindow& w) {
    return "Vellumar already has the deck " + QString::fromStdString(w.dir().path()) +
           "/vellumar.db open.\n\nSwitch to that Vellumar window. This one ends without "
           "changing anything.";
}

}  // namespace

class EndingTest : public QObject {
    Q_OBJECT

private slots:
    // A second start in a directory whose deck is open is told so and writes nothing; a copy
    // killed outright leaves nothing behind that blocks the next start.
    void asecondcopyisrefused() {
        CardWindow w;
        w.writedeck(fivecards);
        w.writeini(lastcardsettings(1));  // no first-run settings written meanwhile
        Copy first(w.dir(), {"type=Z"});
        QVERIFY(first.ready());
        const auto before = snapshot(w.dir());
        TForm1& refused = w.create();
        QVERIFY(!refused.started());
        QCOMPARE(w.boxtexts(), QStringList{inuse(w)});
        QCOMPARE(snapshot(w.dir()), before);

        first.killoutright();
        TForm1& f = w.open();
        QVERIFY(f.started());
        QCOMPARE(f.table.numcards, 5);
    }

    void acopystartedsecondisrefused() {
        CardWindow w;
        w.writedeck(fivecards);
        w.open();
        w.boxes();
        const auto before = snapshot(w.dir());
        Copy second(w.dir(), {});
        QCOMPARE(second.status(), 3);
        QCOMPARE(second.boxes(), QStringList{inuse(w)});
        QCOMPARE(snapshot(w.dir()), before);
    }

    // A leftover of a save killed half-way goes at the next start.
    void leftoversofakilledsavego() {
        CardWindow w;
        w.writedeck(fivecards);
        testsupport::writefile(w.dir() / "vellumar.db.new-99999-1", std::string(4096, 'x'));
        testsupport::writefile(w.dir() / "vellumar.bak.new-99999-2", "x");
        w.open();
        QVERIFY(!std::filesystem::exists(w.dir() / "vellumar.db.new-99999-1"));
        QVERIFY(!std::filesystem::exists(w.dir() / "vellumar.bak.new-99999-2"));
    }

    void signalssaveasaclosewould_data() {
        QTest::addColumn<int>("signo");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<std::vector<std::string>>("saved");
        const std::vector<std::string> edited = {card("Baker"), card("Clark"), card("Davis"),
                                                 card("Evans"), card("ZAdams")};
        const std::vector<std::string> deleted = {card("Baker"), card("Clark"), card("Davis"),
                                                  card("Evans")};
        const std::vector<std::string> added = {card("Adams"), card("Baker"), card("Clark"),
                                                card("Davis"), card("Evans"), card("Newman")};
        QTest::newRow("SIGTERM, typing") << SIGTERM << QStringList{"type=Z"} << edited;
        QTest::newRow("SIGHUP, typing") << SIGHUP << QStringList{"type=Z"} << edited;
        QTest::newRow("SIGINT, typing") << SIGINT << QStringList{"type=Z"} << edited;
        QTest::newRow("SIGTERM, a deletion") << SIGTERM << QStringList{"delete"} << deleted;
        QTest::newRow("SIGTERM, a new card")
            << SIGTERM << QStringList{"add", "type=Newman"} << added;
        QTest::newRow("SIGTERM, an empty new card") << SIGTERM << QStringList{"add"} << fivecards;
        QTest::newRow("SIGTERM, an emptied card")
            << SIGTERM << QStringList{"delete", "type=\b\b\b\b\b\b\b"} << deleted;
    }

    void signalssaveasaclosewould() {
        QFETCH(int, signo);
        QFETCH(QStringList, actions);
        QFETCH(std::vector<std::string>, saved);
        CardWindow w;
        w.writedeck(fivecards);
        Copy copy(w.dir(), actions);
        QVERIFY(copy.ready());
        copy.signal(signo);
        QCOMPARE(copy.status(), 0);
        QCOMPARE(copy.boxes(), QStringList{});
        std::vector<std::string> deck = w.deckfile();
        std::sort(deck.begin(), deck.end());
        QCOMPARE(deck, saved);
        QVERIFY(w.settings().find("LastCard=") != std::string::npos);
    }

    // The user frees room in another program while Vellumar cannot save into its read-only
    // directory: five switches away bring no box; coming back tells it once; the title says the
    // cards are not saved.
    void areadonlydirectoryistoldonce() {
        if (geteuid() == 0 && !anyonemayrun()) QSKIP("the user nobody may not run this program");
        CardWindow w;
        w.writedeck(fivecards);
        w.writeini(lastcardsettings(1));
        testsupport::giveaway(w.dir().path());
        chmod(w.dir().path().c_str(), 0555);
        Copy copy(w.dir(),
                  {"type=Z", "deactivate", "deactivate", "deactivate", "deactivate", "deactivate",
                   "title", "comeback", "deactivate", "comeback", "abort"},
                  true);
        QVERIFY(copy.ready());
        QCOMPARE(copy.titles(), QStringList{"Vellumar v 2.0 (cards not saved)"});
        copy.signal(SIGTERM);  // the close it makes asks, and is answered Abort
        QCOMPARE(copy.status(), 0);
        chmod(w.dir().path().c_str(), 0700);
        const QStringList boxes = copy.boxes();
        QCOMPARE(boxes.size(), 3);
        QVERIFY(
            boxes[0].startsWith("The cards could not be saved to vellumar.db: Permission "
                                "denied.\n\nThey are kept here"));
        QVERIFY(boxes[1].contains("Abort closes it and loses the changes"));
        QVERIFY(boxes[2].startsWith("Unable to write to "));  // LastCard, in the same directory
        QCOMPARE(w.deckfile(), fivecards);
    }

    // The desktop session ending: first it asks for the data to be saved, and may still be
    // cancelled, then it ends the program.
    void thesessionendingsavesfirst() {
        CardWindow w;
        w.writedeck(fivecards);
        TForm1& f = w.open();
        f.Add1Click();
        w.type("Newman");
        auto* manager = qApp->findChild<QSessionManager*>();
        QVERIFY(manager);
        emit qApp->commitDataRequest(*manager);
        QCOMPARE(w.deckfile().size(), std::size_t{6});
        QVERIFY(f.isVisible());  // the session may yet go on
        QCOMPARE(f.table.curcard, 6);
        QVERIFY(w.boxes().empty());
        // Then the session ends the program as the desktop does, by the application's quit.
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(qApp, &quit);
        QVERIFY(!f.isVisible());
        QVERIFY(w.boxes().empty());
        QVERIFY(w.settings().find("LastCard=6") != std::string::npos);
    }

    // A signal while a box waits for the user: what the table holds is saved at once, and the
    // program ends once the box is answered.
    void asignalwaitsforanopenbox() {
        CardWindow w;
        w.writedeck(fivecards);
        TForm1& f = w.open();
        w.answers().push(Answer::yes);
        f.Delete1Click();
        platform::EndSignals ending;
        connect(&ending, &platform::EndSignals::received, &f, &TForm1::endbysignal);
        QDialog box(&f);
        box.setModal(true);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        raise(SIGTERM);
        QTRY_COMPARE(w.deckfile().size(), std::size_t{4});
        QVERIFY(f.isVisible());
        box.close();
        QTRY_VERIFY(!f.isVisible());
        QVERIFY(w.settings().find("LastCard=") != std::string::npos);
    }
};

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "--copy") return runcopy(argc, argv);
    QApplication app(argc, argv);
    EndingTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ending_test.moc"
