// The card window shares its deck with nobody, and ends as a close would however it is ended.
// The other copy of the program is a real second process: this test program run again in the
// same directory ("--copy DIR ACTIONS..."), which opens its card window as the main block does,
// does what the actions say, and reports its message boxes on its standard output.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QAbstractButton>
#include <QDialog>
#include <QProcess>
#include <QSessionManager>
#include <QStandardPaths>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <thread>

#include "modem/port.h"
#include "platform/cardeditor.h"
#include "platform/endsignals.h"
#include "platform/warningbox.h"
#include "tests/support/ptypeer.h"
#include "tests/support/unprivileged.h"
#include "tests/windows/cardwindow.h"

using platform::Answer;

namespace {

const std::vector<std::string> fivecards = {card("Adams"), card("Baker"), card("Clark"),
                                            card("Davis"), card("Evans")};

// The second copy: --copy DIR, then actions, done in order:
//   "realboxes" (first: the message boxes are shown, not answered by a script),
//   "type=TEXT", "select=TEXT" (highlights TEXT on the card), "delete" (answered Yes), "add",
//   "deactivate" and "comeback" (another program becomes active, and this one again), "title"
//   (prints the window's title), "abort" (the next question is answered Abort),
//   "menu=XY" (the menu command X, Y given from the keyboard; the copy is ready once the window
//   it opens is up, and the actions after it act in that window: "click=NAME" clicks its
//   button NAME).
// It reports its message boxes on its standard output.
int runcopy(int argc, char** argv) {
    QApplication app(argc, argv);
    std::filesystem::current_path(argv[2]);
    homedir = argv[2];
    platform::setapplicationtitle("Vellumar v 2.0");
    std::optional<platform::ScriptedAnswers> answers;
    if (argc < 4 || std::string(argv[3]) != "realboxes") answers.emplace();
    const auto report = [&] {
        if (!answers) return;
        for (const auto& b : answers->shown()) {
            QString text = b.text;
            std::printf("box: %s\n", qPrintable(text.replace('\n', "\\n")));
        }
        std::fflush(stdout);
    };
    const auto ready = [] {
        std::printf("ready\n");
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
    Form1 = form;
    saveatprocessend();
    form->show();
    if (!QTest::qWaitForWindowActive(form)) return 4;
    if (answers) answers->clear();
    bool inwindow = false;
    for (int i = 3; i < argc && !inwindow; ++i) {
        const QString action = argv[i];
        if (action.startsWith("type=")) QTest::keyClicks(form->Memo1, action.mid(5));
        if (action.startsWith("select=")) form->Memo1->find(action.mid(7));
        if (action == "delete") {
            answers->push(Answer::yes);
            form->Delete1Click();
            answers->clear();  // the question
        }
        if (action == "add") form->Add1Click();
        if (action == "deactivate") emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
        if (action == "comeback") {
            emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
            QCoreApplication::processEvents();
        }
        if (action == "title") std::printf("title: %s\n", qPrintable(form->windowTitle()));
        if (action == "abort") answers->push(Answer::abort);
        if (action.startsWith("menu=")) {
            inwindow = true;
            const QByteArray keys = action.mid(5).toLatin1();
            QStringList then;
            for (int k = i + 1; k < argc; ++k) then << argv[k];
            // The command's window runs its own event loop: it is looked for from inside it.
            auto* up = new QTimer(form);
            QObject::connect(up, &QTimer::timeout, form, [up, then, ready] {
                QWidget* window = QApplication::activeModalWidget();
                if (!window || !window->isVisible() || QApplication::activePopupWidget()) return;
                up->stop();
                ready();
                for (const QString& step : then)
                    if (step.startsWith("click="))
                        QTest::mouseClick(window->findChild<QAbstractButton*>(step.mid(6)),
                                          Qt::LeftButton);
            });
            up->start(20);
            QTimer::singleShot(0, form, [form, keys] { menucommand(*form, keys[0], keys[1]); });
        }
    }
    if (!inwindow) ready();
    const int status = QApplication::exec();
    report();
    Form1 = nullptr;
    delete form;
    return status;
}

// A second copy of the program, started in a directory.
class Copy {
public:
    // As the user nobody when `unprivileged` and this test runs as root, which passes every
    // permission check; with `environment` added to its own.
    Copy(const testsupport::ScratchDir& dir, const QStringList& actions, bool unprivileged = false,
         const QStringList& environment = {}) {
        QStringList arguments = QStringList{QCoreApplication::applicationFilePath(), "--copy",
                                            QString::fromStdString(dir.path())} +
                                actions;
        if (unprivileged && geteuid() == 0)
            arguments = QStringList{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"} +
                        arguments;
        process_.setProgram(arguments.takeFirst());
        process_.setArguments(arguments);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& e : environment) env.insert(e.section('=', 0, 0), e.section('=', 1));
        process_.setProcessEnvironment(env);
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
    // What it said on its standard error, Qt's own words left out.
    QString errors() {
        QString said;
        for (const QByteArray& line : process_.readAllStandardError().split('\n'))
            if (line.startsWith("vellumar: ")) said += QString::fromUtf8(line) + "\n";
        return said;
    }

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

// A desktop of its own for a copy: an X server with a window manager, and the server can be
// killed under it.
class Desktop {
public:
    Desktop() {
        xvfb_.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
        if (!xvfb_.waitForReadyRead(10000)) return;
        display_ = ":" + QString::fromLatin1(xvfb_.readLine()).trimmed();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display_);
        wm_.setProcessEnvironment(env);
        wm_.start("openbox", {"--startup", "echo ready"});
        if (!wm_.waitForReadyRead(10000)) display_.clear();
    }
    ~Desktop() {
        for (QProcess* p : {&wm_, &xvfb_}) {
            p->kill();
            p->waitForFinished();
        }
    }
    bool up() const { return !display_.isEmpty(); }
    QStringList environment() const { return {"DISPLAY=" + display_, "QT_QPA_PLATFORM=xcb"}; }
    void killserver() {
        xvfb_.kill();
        xvfb_.waitForFinished();
    }

private:
    QProcess xvfb_, wm_;
    QString display_;
};

// A card with a number to dial, and settings that name the modem's port.
const std::vector<std::string> dialdeck = {card("Adams\r\n5551234"), card("Baker"),
                                           card("Clark")};
std::string portsettings(const std::string& port) {
    return lastcardsettings(1) + "[Comm Port]\nPort=" + port + "\n";
}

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

    // Two directories whose decks are links to one file hold one deck: a start in the second is
    // refused as a second start in one directory is.
    void acopyonalinktothesamedeckisrefused() {
        CardWindow w;
        testsupport::ScratchDir other, store;
        std::string bytes;
        for (const std::string& c : fivecards) bytes += testsupport::record(c);
        testsupport::writefile(store / "cards.db", bytes);
        std::filesystem::create_symlink(store / "cards.db", w.dir() / "vellumar.db");
        std::filesystem::create_symlink(store / "cards.db", other / "vellumar.db");
        w.writeini(lastcardsettings(1));
        Copy first(other, {"type=Z"});
        QVERIFY(first.ready());
        TForm1& refused = w.create();
        QVERIFY(!refused.started());
        QCOMPARE(w.boxtexts(), QStringList{inuse(w)});
        first.signal(SIGTERM);
        QCOMPARE(first.status(), 0);
        QCOMPARE(w.deckfile().back(), card("ZAdams"));  // through the link
    }

    // The deck's directory removed and made again while the program runs (by a restore, or a
    // tool that syncs folders): saves find it by its path and go on there. Where another
    // Vellumar has taken the new directory meanwhile, a save is refused and told, and the cards
    // stay in the window.
    void adirectorymadeagainisstillsavedto() {
        CardWindow w;
        w.writedeck(fivecards);
        TForm1& f = w.open();
        w.type("Z");
        std::filesystem::remove_all(w.dir().path());
        std::filesystem::create_directory(w.dir().path());
        w.clickbutton(5);
        QCOMPARE(w.boxtexts(), QStringList{});
        QCOMPARE(w.deckfile().back(), card("ZAdams"));

        std::filesystem::remove_all(w.dir().path());
        std::filesystem::create_directory(w.dir().path());
        Copy other(w.dir(), {});
        QVERIFY(other.ready());
        w.type("Q");
        w.clickbutton(5);
        const QStringList told = w.boxtexts();
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].startsWith("The cards could not be saved to " + w.path("vellumar.db") +
                                    ": another Vellumar has the deck there open now."),
                 qPrintable(told[0]));
        QVERIFY(f.table.deckchanged);
        QVERIFY(!std::filesystem::exists(w.dir() / "vellumar.db"));
        other.killoutright();
        w.deactivate();  // the next save finds the directory free
        QVERIFY(!f.table.deckchanged);
        QCOMPARE(w.deckfile().size(), 5u);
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

    // A signal saves the typing on the card (a new card completed) and ends the program at once,
    // asking nothing.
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
        // Whatever window of a command is open, nothing is asked.
        const struct {
            const char* window;
            const char* keys;
        } windows[] = {{"Set Font", "MF"},       {"Print Setup", "MS"},
                       {"the label window", "PP"}, {"Return Address", "PR"},
                       {"Modem Setup", "DM"},     {"the about box", "HA"}};
        for (const auto& w : windows)
            QTest::addRow("SIGTERM, typing, %s open", w.window)
                << SIGTERM << QStringList{"type=Z", QString("menu=") + w.keys} << edited;
        QTest::newRow("SIGTERM, typing, the box that asks to delete open")
            << SIGTERM << QStringList{"realboxes", "type=Z", "menu=CD"} << edited;
        QTest::newRow("SIGTERM, a new card, the about box open")
            << SIGTERM << QStringList{"add", "type=Newman", "menu=HA"} << added;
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
    // cards are not saved. A signal then asks nothing: the cards go to the user's state folder,
    // and standard error says where.
    void areadonlydirectoryistoldonce() {
        if (geteuid() == 0 && !anyonemayrun()) QSKIP("the user nobody may not run this program");
        CardWindow w;
        w.writedeck(fivecards);
        w.writeini(lastcardsettings(1));
        testsupport::ScratchDir state;
        testsupport::giveaway(w.dir().path());
        testsupport::giveaway(state.path());
        chmod(w.dir().path().c_str(), 0555);
        Copy copy(w.dir(),
                  {"type=Z", "deactivate", "deactivate", "deactivate", "deactivate", "deactivate",
                   "title", "comeback", "deactivate", "comeback"},
                  true, {"XDG_STATE_HOME=" + QString::fromStdString(state.path())});
        QVERIFY(copy.ready());
        QCOMPARE(copy.titles(), QStringList{"Vellumar v 2.0 (cards not saved)"});
        copy.signal(SIGTERM);
        QCOMPARE(copy.status(), 0);
        chmod(w.dir().path().c_str(), 0700);
        const QStringList boxes = copy.boxes();
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes[0].startsWith("The cards could not be saved to " + w.path("vellumar.db") +
                                    ": Permission denied.\n\nThey are kept here"));
        QCOMPARE(w.deckfile(), fivecards);
        const QString errors = copy.errors();
        const QString kept = QString::fromStdString((state / "vellumar").string()) +
                             "/vellumar.db.unsaved-";
        QVERIFY2(errors.contains("they are kept in " + kept), qPrintable(errors));
        QVERIFY2(errors.contains("Unable to write to " + w.path("vellumar.ini")),
                 qPrintable(errors));
        const QString path = errors.section("they are kept in ", 1).section('\n', 0, 0);
        std::vector<std::string> cards = deckcards(path.toStdString());
        std::sort(cards.begin(), cards.end());
        QCOMPARE(cards, (std::vector<std::string>{card("Baker"), card("Clark"), card("Davis"),
                                                  card("Evans"), card("ZAdams")}));
    }

    // The display goes away while the user types on a card and the modem dials: the card is
    // saved, the modem hung up and its port let go before the program ends, and standard error
    // says why it ended.
    void thedisplaygoingawaysavesandhangsup() {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty() ||
            QStandardPaths::findExecutable("openbox").isEmpty())
            QSKIP("no Xvfb and openbox here");
        testsupport::PtyPeer peer;
        CardWindow w;
        w.writedeck(dialdeck);
        w.writeini(portsettings(peer.port()));
        Desktop desktop;
        QVERIFY(desktop.up());
        Copy copy(w.dir(), {"type=Z", "select=5551234", "menu=DD", "click=BitBtn1"}, false,
                  desktop.environment());
        QVERIFY(copy.ready());
        QCOMPARE(peer.read(13), "ATM1D5551234\r");
        desktop.killserver();
        QVERIFY(copy.status() >= 0);  // ended by itself
        const QString errors = copy.errors();
        QVERIFY2(errors.contains("vellumar: the display is gone"), qPrintable(errors));
        QCOMPARE(peer.read(8), "+++ATMH\r");
        QVERIFY(modem::openport(peer.port()).port.isopen());  // nothing left barred
        QCOMPARE(w.deckfile().back(), card("ZAdams\r\n5551234"));
        QVERIFY(w.settings().find("LastCard=") != std::string::npos);
    }

    // A signal while the dial command waits for a line that its modem has stopped: the program
    // ends then, the typing saved and the port let go, without waiting for the command's time
    // and its failure.
    void asignalendsadialwaitingforastoppedline() {
        testsupport::PtyPeer peer;
        peer.pause();
        CardWindow w;
        w.writedeck(dialdeck);
        w.writeini(portsettings(peer.port()));
        Copy copy(w.dir(), {"type=Z", "select=5551234", "menu=DD", "click=BitBtn1"});
        QVERIFY(copy.ready());
        copy.signal(SIGTERM);
        QCOMPARE(copy.status(), 0);
        QCOMPARE(copy.boxes().join("/"), QString());  // not "Error writing to  communications device"
        QCOMPARE(w.deckfile().back(), card("ZAdams\r\n5551234"));
        QVERIFY(modem::openport(peer.port()).port.isopen());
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
};

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "--copy") return runcopy(argc, argv);
    QApplication app(argc, argv);
    EndingTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ending_test.moc"
