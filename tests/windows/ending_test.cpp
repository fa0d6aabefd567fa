// The card window shares its deck with nobody, and ends as a close would however it is ended.
// The other copy of the program is a real second process: this test program run again in the
// same directory ("--copy DIR ACTIONS..."), which opens its card window as the main block does,
// does what the actions say, and reports its message boxes on its standard output.
#include <signal.h>
#include <sys/stat.h>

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
#include "tests/windows/cardwindow.h"

using platform::Answer;

namespace {

const std::vector<std::string> fivecards = {card("Adams"), card("Baker"), card("Clark"),
                                            card("Davis"), card("Evans")};

// The second copy: --copy DIR, then actions: "type=TEXT", "delete" (answered Yes), "add".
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
    QObject::connect(&ending, &platform::EndSignals::received, form, &TForm1::endsession);
    form->show();
    if (!QTest::qWaitForWindowActive(form)) return 4;
    for (int i = 3; i < argc; ++i) {
        const QString action = argv[i];
        if (action.startsWith("type=")) QTest::keyClicks(form->Memo1, action.mid(5));
        if (action == "delete") {
            answers.push(Answer::yes);
            form->Delete1Click();
        }
        if (action == "add") form->Add1Click();
    }
    answers.clear();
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
    Copy(const testsupport::ScratchDir& dir, const QStringList& actions) {
        process_.setProgram(QCoreApplication::applicationFilePath());
        process_.setArguments(QStringList{"--copy", QString::fromStdString(dir.path())} + actions);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
    }
    ~Copy() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    bool ready() {
        while (!process_.canReadLine())
            if (!process_.waitForReadyRead(10000)) return false;
        return process_.readLine() == "ready\n";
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
    QStringList boxes() {
        QStringList out;
        for (const QByteArray& line : process_.readAllStandardOutput().split('\n'))
            if (line.startsWith("box: "))
                out << QString::fromUtf8(line.mid(5)).replace("\\n", "\n");
        return out;
    }

private:
    QProcess process_;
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
        connect(&ending, &platform::EndSignals::received, &f, &TForm1::endsession);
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
