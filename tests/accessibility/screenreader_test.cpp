// Every window as a screen reader finds it over AT-SPI, read through pyatspi from another
// process while the window is up: every object the user can act on has a name and a role that
// says what it is, the controls that show a picture or stand beside a label are named as they
// mean, buttons can be pressed through the bus, and moves of the focus are reported.
#include <QAction>
#include <QEventLoop>
#include <QFontDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <map>
#include <set>

#include "platform/cardeditor.h"
#include "platform/helpwindow.h"
#include "platform/printsetupdialog.h"
#include "tests/support/cardfilebytes.h"
#include "tests/windows/cardwindow.h"
#include "windows/Aboutbox.h"
#include "windows/Addcard.h"
#include "windows/Comsetup.h"
#include "windows/Dialer.h"
#include "windows/Mscard.h"
#include "windows/PrintLab.h"
#include "windows/Retnaddr.h"
#include "windows/Search.h"
#include "windows/list.h"

namespace {

// One accessible object as the dump gives it. The path is also the key by which an object's parent
// is found, by cutting off the last index.
struct Object {
    QString path;  // child indices from the application down, "0.2.1"
    QString role, name, description;
    QStringList states, actions;
    QStringList labelledby;  // the labels that name it on the screen
};

// atspi.py with `args`, the event loop running meanwhile: the program answers the bus from it.
QByteArray atspi(const QStringList& args) {
    QProcess python;
    QEventLoop loop;
    QObject::connect(&python, &QProcess::finished, &loop, &QEventLoop::quit);
    // Ends the wait after two minutes, so that a script that hangs is killed below instead of
    // holding up the test.
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    python.start("/usr/bin/python3", QStringList{qEnvironmentVariable("VELLUMAR_ATSPI"),
                                                 QCoreApplication::applicationName()} +
                                         args);
    // A process that is not running sends no finished signal to end the loop, so the loop is
    // entered only while there is something to wait for.
    if (python.state() != QProcess::NotRunning) loop.exec();
    // Still running here means that the timer ended the loop. The wait after the kill lets the
    // exit status below be that of a finished process.
    if (python.state() != QProcess::NotRunning) {
        python.kill();
        python.waitForFinished();
    }
    // A failure is only logged and whatever was written is still returned. Callers judge by that
    // output: no JSON gives an empty tree, and a press counts only when the answer is "pressed".
    if (python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
        qWarning("atspi.py %s: %s", qPrintable(args.join(' ')),
                 python.readAllStandardError().constData());
    return python.readAllStandardOutput();
}

// Output that is not a JSON array gives an empty tree, which readswell reports as "nothing read".
// The child indices 0, 2, 1 are joined into the path "0.2.1".
std::vector<Object> readtree() {
    std::vector<Object> tree;
    for (const QJsonValue v : QJsonDocument::fromJson(atspi({"dump"})).array()) {
        const QJsonObject o = v.toObject();
        Object object;
        object.role = o["role"].toString();
        object.name = o["name"].toString();
        object.description = o["description"].toString();
        QStringList path;
        for (const QJsonValue i : o["path"].toArray()) path << QString::number(i.toInt());
        object.path = path.join('.');
        for (const QJsonValue s : o["states"].toArray()) object.states << s.toString();
        for (const QJsonValue a : o["actions"].toArray()) object.actions << a.toString();
        for (const QJsonValue l : o["labelledby"].toArray()) object.labelledby << l.toString();
        tree.push_back(object);
    }
    return tree;
}

// Cuts off the last index: "0.2.1" gives "0.2". For "0" there is no dot, lastIndexOf gives -1, and
// the maximum with 0 makes the result an empty path, which finds no object.
QString parentpath(const QString& path) {
    return path.left(std::max<qsizetype>(0, path.lastIndexOf('.')));
}

// The roles of the things a user acts on, and of selectable text.
const std::set<QString> controlroles = {
    "push button", "toggle button", "check box", "radio button",  "menu item",
    "page tab",    "text",          "combo box", "list",          "list item",
    "spin button", "scroll bar",    "slider",    "label",         "link",
    "table cell",  "tree item",     "table",     "page tab list",
};

// The scroll bars of a text or a list go with it and are not read on their own.
bool scrollsitsarea(const Object& o, const std::map<QString, const Object*>& bypath) {
    if (o.role != "scroll bar") return false;
    const auto parent = bypath.find(parentpath(o.path));
    if (parent == bypath.end() || parent->second->role != "filler") return false;
    const auto area = bypath.find(parentpath(parent->first));
    return area != bypath.end() &&
           std::set<QString>{"text", "list", "label", "table", "tree"}.count(area->second->role);
}

// What a screen reader could not tell the user of the objects on the screen that can be acted
// on: those without a name, and those whose role says nothing of what they are.
QStringList faults(const std::vector<Object>& tree) {
    // The map points into `tree`, so it may be used only while the vector lives and is not
    // changed. It is filled completely first, because the check of a scroll bar looks up other
    // objects.
    std::map<QString, const Object*> bypath;
    for (const Object& o : tree) bypath[o.path] = &o;
    QStringList found;
    for (const Object& o : tree) {
        // Menu items are checked without the "showing" state, since the items of a closed menu are
        // not on the screen though the user can still reach them.
        const bool onscreen = o.states.contains("showing") || o.role == "menu item";
        // "SetFocus" alone does not make an object something to act on: without this exception, a
        // plain container offering only that action would need a name and a listed role.
        const bool acts = o.states.contains("focusable") || o.states.contains("editable") ||
                          std::any_of(o.actions.begin(), o.actions.end(),
                                      [](const QString& a) { return a != "SetFocus"; });
        // Disabled objects are passed over too: what is not "sensitive" cannot be acted on at the
        // moment.
        if (!onscreen || !o.states.contains("sensitive") || !acts || scrollsitsarea(o, bypath))
            continue;
        // The two checks are independent, so one object can add two entries: a nameless one of an
        // unlisted role is reported for both.
        if (o.name.trimmed().isEmpty()) found << QString("no name: %1 at %2").arg(o.role, o.path);
        if (!controlroles.count(o.role))
            found << QString("role %1: \"%2\" at %3").arg(o.role, o.name, o.path);
    }
    return found;
}

// The objects of `role` called `name` that are on the screen, by their own name or by a label's.
// A combo box reads by its value: on this desktop the toolkit names it by the label's relation.
int count(const std::vector<Object>& tree, const QString& role, const QString& name) {
    // Names are compared whole, blanks included, which is why the card window's menu item is
    // expected as "Search " with its blank. As in faults, a menu item counts without "showing".
    return static_cast<int>(std::count_if(tree.begin(), tree.end(), [&](const Object& o) {
        return o.role == role && (o.name == name || o.labelledby.contains(name)) &&
               (o.states.contains("showing") || role == "menu item");
    }));
}

using Expected = std::vector<std::pair<QString, QString>>;  // role, name

// The window up now reads without faults, and shows each of `expected` once or more.
bool readswell(const char* window, const Expected& expected) {
    // One reading serves both checks, so the faults and the missing objects speak of the same
    // moment.
    const std::vector<Object> tree = readtree();
    QStringList problems = faults(tree);
    for (const auto& [role, name] : expected)
        if (count(tree, role, name) == 0) problems << QString("missing %1 \"%2\"").arg(role, name);
    // An empty tree has no faults, so a failed reading gets a problem of its own and cannot pass
    // for a window that reads well.
    if (tree.empty()) problems << "nothing read";
    if (!problems.isEmpty()) qWarning("%s:\n  %s", window, qPrintable(problems.join("\n  ")));
    return problems.isEmpty();
}

// The event loop runs inside atspi, so the window can handle the press while the script is still
// waiting for its answer.
bool press(const QString& role, const QString& name) {
    return atspi({"press", role, name}).trimmed() == "pressed";
}

const std::vector<std::string> threecards = {card("Adams\r\n555 1234"), card("Baker & Sons"),
                                             card("Carter")};

}  // namespace

// Each test builds its own CardWindow and writes the three cards before opening it, so the
// expected names and counts ("3 cards", "1-Adams") hold at its start whatever the other tests did.
class ScreenReaderTest : public QObject {
    Q_OBJECT

private slots:
    void thecardwindow() {
        CardWindow w;
        w.writedeck(threecards);
        TForm1& f = w.open();
        Expected expected = {
            {"frame", "Vellumar v 2.0"},
            {"text", "Card 1"},
            {"label", "3 cards, Card 1"},
            {"page tab", "1-Adams"},
            {"page tab", "2-Baker & Sons"},
            {"page tab", "No card"},
            {"page tab", "#"},
            {"page tab", "Z"},
            {"tool bar", "Card commands"},
            {"menu item", "Search "},
            {"menu item", "Find Next"},
        };
        // The expected names of the picture buttons are read from their tooltips. The buttons are
        // used from index 1 to 14; index 0 is not touched.
        for (int n = 1; n <= 14; ++n)
            expected.push_back(
                {"push button", f.SpeedButton[static_cast<std::size_t>(n)]->toolTip()});
        QVERIFY(readswell("card window", expected));
        const std::vector<Object> tree = readtree();
        QCOMPARE(count(tree, "label", "Card"), 0);  // the count panel is one text
        QCOMPARE(count(tree, "label", "1"), 0);

        // A picture button pressed through the bus, as a screen reader's user presses it.
        QVERIFY(press("push button", "New card"));
        // The press comes from another process, so its effect is waited for. The table's current
        // card is 0 while a new card is being entered.
        QVERIFY(QTest::qWaitFor([&] { return f.table.curcard == 0; }));
        QVERIFY(readswell("card window entering a card",
                          {{"text", "New card"}, {"label", "New card, Card 1"}}));
        // The entry is abandoned first, so that the label counts three cards again. The tabs are
        // numbered from 0, so tab 1 shows card 2.
        f.Abort1Click();
        w.clicktab(f.notebooktabs(), 1);
        QVERIFY(
            readswell("card window on card 2", {{"text", "Card 2"}, {"label", "3 cards, Card 2"}}));
    }

    void thesecondarywindows() {
        testsupport::ScratchDir files;
        testsupport::writefile(
            files / "one.crd",
            testsupport::cardfile("MGC", {{"Mason", testsupport::mgcdata("1 Elm St")}}));
        CardWindow w;
        w.writedeck(threecards);
        TForm1& f = w.open();

        QVERIFY(w.menucommand('C', 'S'));
        // These three windows leave the card window's event loop running, so each is awaited until
        // visible, read, and closed before the next, to keep its objects out of the next reading.
        QVERIFY(QTest::qWaitFor([&] { return f.searchwindow().isVisible(); }));
        QVERIFY(readswell("search", {{"dialog", "Search for:"},
                                     {"text", "Data to search for"},
                                     {"push button", "Find First"}}));
        f.searchwindow().close();
        QVERIFY(w.menucommand('C', 'L'));
        QVERIFY(QTest::qWaitFor([&] { return f.cardlist().isVisible(); }));
        QVERIFY(readswell("card list", {{"list", "List of All Cards"},
                                        {"list item", "Carter"},
                                        {"push button", "Back to the card"}}));
        f.cardlist().close();
        QVERIFY(w.menucommand('H', 'I'));
        QVERIFY(QTest::qWaitFor([&] { return f.help()->isVisible(); }));
        QVERIFY(readswell("help", {{"frame", "Vellumar Help"}, {"push button", "Contents"}}));
        f.help()->close();

        bool read = false;
        // Makes the handler that reads a dialog while it is up. The verdict goes into the shared
        // `read`, which the next dialog overwrites, so it is checked after each one. `what` and
        // `expected` are captured by value because the handler outlives this call.
        const auto modal = [&](const char* what, const Expected& expected) {
            return [&read, what, expected](auto&) { read = readswell(what, expected); };
        };
        QVERIFY(w.inmodal<TForm3>('P', 'P',
                                  modal("label window", {{"text", "Address"},
                                                         {"text", "Row"},
                                                         {"scroll bar", "Row"},
                                                         {"text", "Column"},
                                                         {"scroll bar", "Column"},
                                                         {"radio button", "Envelope"},
                                                         {"check box", "Return Address"},
                                                         {"push button", "Print"}})));
        QVERIFY(read);
        QVERIFY(w.inmodal<TForm5>(
            'P', 'R',
            modal("return address", {{"text", "Return address"}, {"push button", "Exit"}})));
        QVERIFY(read);
        QVERIFY(w.inmodal<TForm13>(
            'D', 'M',
            modal("modem setup", {{"combo box", "Enter your modem Communications port:"},
                                  {"text", "Enter your modem Communications port"},
                                  {"radio button", "The desktop's phone application"},
                                  {"push button", "OK"}})));
        QVERIFY(read);
        QVERIFY(w.inmodal<TAboutBox1>('H', 'A', modal("about box", {{"push button", "OK"}})));
        QVERIFY(read);
        QVERIFY(w.inmodal<QFontDialog>('M', 'F',
                                       modal("card font", {{"text", "Font"},
                                                           {"list", "Font"},
                                                           {"list", "Font style"},
                                                           {"text", "Size"},
                                                           {"list", "Size"},
                                                           {"combo box", "Writing System"}})));
        QVERIFY(read);
        QVERIFY(w.inmodal<platform::PrintSetupDialog>(
            'M', 'S',
            modal("print setup",
                  {{"combo box", "Printer:"}, {"combo box", "Paper:"}, {"text", "File"}})));
        QVERIFY(read);
        QVERIFY(w.inmodal<QDialog>('M', 'P',
                                   modal("print", {{"dialog", "Print"}, {"combo box", "Name:"}})));
        QVERIFY(read);

        // Selects the eight characters of "555 1234" in the first card before the dialer is
        // opened: the anchor goes to the start of the number, and the cursor moves to its end
        // while the anchor stays.
        QTextCursor c = f.Memo1->textCursor();
        const int number = f.Memo1->toPlainText().indexOf("555 1234");
        c.setPosition(number);
        c.setPosition(number + 8, QTextCursor::KeepAnchor);
        f.Memo1->setTextCursor(c);
        QVERIFY(w.inmodal<TForm12>('D', 'D',
                                   modal("dialer", {{"text", "Number to Dial:"},
                                                    {"text", "What to do next"},
                                                    {"push button", "Dial"}})));
        QVERIFY(read);

        // One menu command leads through two dialogs, so both steps are set up before the command
        // is given. The first is read, gets the path of the scratch card file and has its button
        // clicked; the second only needs reading. Each keeps a verdict of its own, so that neither
        // can cover the other's failure.
        ModalScript importing;
        importing.then<TForm6>([&](TForm6& six) {
            read = readswell("import file name", {{"text", "Name of Card File:"}});
            six.Edit1->setText(QString::fromStdString((files / "one.crd").string()));
            QTest::mouseClick(six.BitBtn1, Qt::LeftButton);
        });
        bool reviewread = false;
        importing.then<TForm7>([&](TForm7&) {
            reviewread =
                readswell("import review", {{"text", "Card to import"}, {"push button", "Add"}});
        });
        QVERIFY(w.menucommand('C', 'I'));
        QVERIFY(importing.done());
        QVERIFY(read && reviewread);
    }

    // A message box is read with its text, and answered through the bus.
    void amessagebox() {
        CardWindow w(CardWindow::realboxes);
        w.writedeck(threecards);
        TForm1& f = w.open();
        bool read = false, pressed = false;
        // The script has to be in place before the delete command, since it must act while the box
        // is waiting for its answer.
        ModalScript box;
        box.then<QMessageBox>([&](QMessageBox&) {
            const std::vector<Object> tree = readtree();
            read = std::any_of(tree.begin(), tree.end(),
                               [](const Object& o) {
                                   // The question is expected in the alert's description, line
                                   // break and card name included, while its name is only
                                   // "Warning".
                                   return o.role == "alert" && o.name == "Warning" &&
                                          o.description ==
                                              "Are you sure you want to delete this card:\nAdams";
                               }) &&
                   faults(tree).isEmpty();
            // The press goes out after the reading, as it ends the box. Both results are kept in
            // variables and checked once the command has returned.
            pressed = press("push button", "No");
        });
        QVERIFY(w.menucommand('C', 'D'));
        QVERIFY(box.done());
        QVERIFY(read);
        QVERIFY(pressed);
        QCOMPARE(f.table.numcards, 3);  // No: nothing deleted
    }

    // The focus, as the keys move it, is reported with what it is on.
    void focusmovesarereported() {
        CardWindow w;
        w.writedeck(threecards);
        TForm1& f = w.open();
        // The watcher is a process of its own beside the whole test: atspi() returns only when its
        // script has ended, but here keys must be pressed while the script listens.
        QProcess watch;
        QStringList heard;
        // Output can arrive in pieces. Only whole lines are taken, and the rest of a line stays
        // buffered until it is complete, so each entry can be parsed as one JSON object.
        connect(&watch, &QProcess::readyReadStandardOutput, [&] {
            while (watch.canReadLine()) heard << QString::fromUtf8(watch.readLine()).trimmed();
        });
        watch.start("/usr/bin/python3", {qEnvironmentVariable("VELLUMAR_ATSPI"),
                                         QCoreApplication::applicationName(), "focus"});
        // No key is sent before the script says it is ready, since a move of the focus before that
        // could go unheard.
        QVERIFY(QTest::qWaitFor([&] { return heard.contains("ready"); }, 30000));
        // Searches all lines heard since the start, so each step below waits for a role and name
        // that no other step uses. The line "ready" is no JSON object and matches nothing.
        const auto reported = [&](const char* role, const char* name) {
            const auto heardit = [&] {
                return std::any_of(heard.begin(), heard.end(), [&](const QString& line) {
                    const QJsonObject o = QJsonDocument::fromJson(line.toUtf8()).object();
                    return o["role"] == role && o["name"] == name;
                });
            };
            const bool ok = QTest::qWaitFor(heardit, 10000);
            if (!ok) qWarning("heard: %s", qPrintable(heard.join(" | ")));
            return ok;
        };
        QTest::keyClick(f.windowHandle(), Qt::Key_F6);
        QVERIFY(reported("page tab list", "A"));           // the strip, by the letter it stands on
        QTest::keyClick(f.windowHandle(), Qt::Key_Right);  // to "B", Baker's card
        QVERIFY(reported("page tab", "B"));
        // Leaves the strip for the card's text. "B" had turned to Baker's card, the second, so the
        // focus must land on "Card 2".
        QTest::keyClick(f.windowHandle(), Qt::Key_Escape);
        QVERIFY(reported("text", "Card 2"));
        QTest::keyClick(f.windowHandle(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(reported("text", "Data to search for"));
        // The script is expected to end by itself once its input is closed. It is awaited here so
        // that it is not still running when its QProcess is destroyed.
        watch.closeWriteChannel();
        QVERIFY(watch.waitForFinished(30000));
        f.searchwindow().close();
    }
};

QTEST_MAIN(ScreenReaderTest)
#include "screenreader_test.moc"
