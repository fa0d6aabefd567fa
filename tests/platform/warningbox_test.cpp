// The message boxes: the real box driven by keys from inside its event loop, and the scripted
// answers that window tests use instead.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "platform/warningbox.h"

using platform::Answer;
using platform::Buttons;
using platform::ScriptedAnswers;

namespace {

// What a driven box showed, and whether it was still open after each key.
struct Seen {
    // Stays false when no message box came up, which is what the scripted tests check for.
    bool found = false;
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    Qt::TextFormat format = Qt::AutoText;
    // One entry for each key pressed, in order: a box that F1 leaves open and Escape closes gives
    // {true, false}.
    QList<bool> openafter;
};

// Drives the next modal message box from inside its event loop: notes what it shows, presses the
// keys where the keyboard focus is, then clicks `click` if given. A box still open after that is
// rejected, so that no test hangs on a box.
class BoxDriver {
public:
    // Build the driver before the call that opens the box. That call blocks until the box closes,
    // and the timer fires from the box's own event loop.
    explicit BoxDriver(QList<Qt::Key> keys,
                       QMessageBox::StandardButton click = QMessageBox::NoButton)
        : keys_(std::move(keys)), click_(click) {
        timer_.setSingleShot(true);
        timer_.setInterval(0);
        // The lambda holds a bare this, which is fine because timer_ is a member: the connection
        // ends with the driver.
        QObject::connect(&timer_, &QTimer::timeout, [this] { act(); });
        timer_.start();
    }

    Seen seen;

private:
    void act() {
        // The cast also gives null for a modal widget that is not a message box, so such a widget
        // is treated as no box yet.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            // The timer is single-shot and has to be started again for another look. The hundredth
            // look without a box is the last one, so the driver does not poll forever.
            if (++tries_ < 100) timer_.start();
            return;
        }
        seen.found = true;
        seen.caption = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.buttons = box->standardButtons();
        seen.format = box->textFormat();
        for (const Qt::Key key : keys_) {
            // Keys go to the focus widget because that is where a user's keys arrive; Enter thus
            // reaches the focused button. The focus is looked up again for each key, as a key may
            // move it.
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, key);
            seen.openafter << box->isVisible();
        }
        // A key may already have closed the box, and then there is nothing left to click.
        if (click_ != QMessageBox::NoButton && box->isVisible()) {
            QTest::mouseClick(box->button(click_), Qt::LeftButton);
        }
        if (box->isVisible()) box->reject();
    }

    QList<Qt::Key> keys_;
    QMessageBox::StandardButton click_;
    QTimer timer_;
    int tries_ = 0;
};

// Holds a line break and a tag on purpose: the boxes must show a card's text as it is typed, not
// as markup.
const QString ktext = QStringLiteral("Are you sure you want to delete this card:\n<b>Ann</b>");

}  // namespace

// Tests of the real box pair a BoxDriver with the call. Scripted tests use ScriptedAnswers and
// keep a driver as a guard, since a real box coming up there would otherwise block the run.
class WarningBoxTest : public QObject {
    Q_OBJECT

private slots:
    // Error boxes carry this title as their caption, while warning boxes say "Warning" whatever
    // the title is.
    void initTestCase() { platform::setapplicationtitle("Vellumar v 2.0"); }
    // Runs after each test function and data row. The handlers capture a local list by reference,
    // so one left in place would write to a list that is gone.
    void cleanup() { platform::sethelphandler(nullptr); }

    // Each row gives a key or a button to click. Qt::Key_unknown stands for no key and NoButton
    // for no click.
    void shownbox_data() {
        QTest::addColumn<Buttons>("buttons");
        QTest::addColumn<QMessageBox::StandardButtons>("standard");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<QMessageBox::StandardButton>("click");
        QTest::addColumn<Answer>("expected");
        const auto none = QMessageBox::NoButton;
        // Wrapped as flags because a row's values must have exactly the column's type; the
        // combinations below are flags already through the | operator.
        const auto ok = QMessageBox::StandardButtons(QMessageBox::Ok);
        const auto okabort = QMessageBox::Ok | QMessageBox::Abort;
        const auto yesno = QMessageBox::Yes | QMessageBox::No;
        QTest::newRow("ok, Enter") << Buttons::ok << ok << Qt::Key_Return << none << Answer::ok;
        QTest::newRow("ok, Escape") << Buttons::ok << ok << Qt::Key_Escape << none << Answer::ok;
        QTest::newRow("ok+abort, Enter")
            << Buttons::okabort << okabort << Qt::Key_Return << none << Answer::ok;
        // Escape here means ok, not abort. Abort is reached by choosing its button, as the next
        // row does.
        QTest::newRow("ok+abort, Escape")
            << Buttons::okabort << okabort << Qt::Key_Escape << none << Answer::ok;
        QTest::newRow("ok+abort, click Abort") << Buttons::okabort << okabort << Qt::Key_unknown
                                               << QMessageBox::Abort << Answer::abort;
        QTest::newRow("yes+no, Enter")
            << Buttons::yesno << yesno << Qt::Key_Return << none << Answer::yes;
        // Unlike Enter, Escape declines, so dismissing a question does not agree to it.
        QTest::newRow("yes+no, Escape")
            << Buttons::yesno << yesno << Qt::Key_Escape << none << Answer::no;
        QTest::newRow("yes+no, click No")
            << Buttons::yesno << yesno << Qt::Key_unknown << QMessageBox::No << Answer::no;
    }

    void shownbox() {
        QFETCH(Buttons, buttons);
        QFETCH(QMessageBox::StandardButtons, standard);
        QFETCH(Qt::Key, key);
        QFETCH(QMessageBox::StandardButton, click);
        QFETCH(Answer, expected);
        // Key_unknown becomes an empty key list, so that no key event is sent and the box is still
        // open for the click.
        BoxDriver driver(key == Qt::Key_unknown ? QList<Qt::Key>{} : QList<Qt::Key>{key}, click);
        const Answer answer = platform::warningbox(nullptr, ktext, buttons, 15);
        QVERIFY(driver.seen.found);
        QCOMPARE(answer, expected);
        QCOMPARE(driver.seen.caption, "Warning");
        QCOMPARE(driver.seen.icon, QMessageBox::Warning);
        QCOMPARE(driver.seen.text, ktext);
        QCOMPARE(driver.seen.format, Qt::PlainText);
        QCOMPARE(driver.seen.buttons, standard);
    }

    void helpkey_data() {
        QTest::addColumn<int>("topic");
        QTest::addColumn<bool>("handler");
        QTest::addColumn<QList<int>>("calls");
        QTest::newRow("topic opens") << 16 << true << QList<int>{16};
        QTest::newRow("topic 0 opens nothing") << 0 << true << QList<int>{};
        // Without a handler F1 must do no harm: the box still stays open and Escape still answers
        // it.
        QTest::newRow("no handler yet") << 16 << false << QList<int>{};
    }

    // F1 opens the help and leaves the box open; Escape then answers it.
    void helpkey() {
        QFETCH(int, topic);
        QFETCH(bool, handler);
        QFETCH(QList<int>, calls);
        QList<int> seencalls;
        // The handler is set before the box opens, since nothing after the warningbox call runs
        // until the box has closed.
        if (handler) platform::sethelphandler([&seencalls](int t) { seencalls << t; });
        BoxDriver driver({Qt::Key_F1, Qt::Key_Escape});
        const Answer answer = platform::warningbox(nullptr, ktext, Buttons::yesno, topic);
        QCOMPARE(seencalls, calls);
        QCOMPARE(driver.seen.openafter, (QList<bool>{true, false}));
        QCOMPARE(answer, Answer::no);
    }

    // A handler is set although none should be called: error boxes have no help topic, so F1
    // leaves the box open and the list empty.
    void errorbox() {
        QList<int> helpcalls;
        platform::sethelphandler([&helpcalls](int t) { helpcalls << t; });
        BoxDriver driver({Qt::Key_F1, Qt::Key_Return});
        // Read as rich text, <tmp> would be taken for a tag and vanish from the path, hence the
        // check for plain text below.
        platform::errorbox(nullptr, "Unable to write to <tmp>/vellumar.ini");
        QVERIFY(driver.seen.found);
        QCOMPARE(driver.seen.caption, "Vellumar v 2.0");
        QCOMPARE(driver.seen.icon, QMessageBox::Critical);
        QCOMPARE(driver.seen.text, "Unable to write to <tmp>/vellumar.ini");
        QCOMPARE(driver.seen.format, Qt::PlainText);
        QCOMPARE(driver.seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(driver.seen.openafter, (QList<bool>{true, false}));
        QVERIFY(helpcalls.isEmpty());
    }

    // With nothing queued, a scripted box gives the answer that Enter gives on the real one: ok,
    // or yes for a question. A test that wants no or abort has to queue it.
    void scripted_data() {
        QTest::addColumn<Buttons>("buttons");
        QTest::addColumn<QList<Answer>>("queued");
        QTest::addColumn<Answer>("expected");
        QTest::newRow("ok, default") << Buttons::ok << QList<Answer>{} << Answer::ok;
        QTest::newRow("ok+abort, default") << Buttons::okabort << QList<Answer>{} << Answer::ok;
        QTest::newRow("yes+no, default") << Buttons::yesno << QList<Answer>{} << Answer::yes;
        QTest::newRow("ok+abort, abort queued")
            << Buttons::okabort << QList<Answer>{Answer::abort} << Answer::abort;
        QTest::newRow("yes+no, no queued")
            << Buttons::yesno << QList<Answer>{Answer::no} << Answer::no;
    }

    // A scripted box is recorded and answered without anything on screen; a real box that came
    // up anyway is caught and closed by the driver.
    void scripted() {
        QFETCH(Buttons, buttons);
        QFETCH(QList<Answer>, queued);
        QFETCH(Answer, expected);
        BoxDriver guard({Qt::Key_Escape});
        // No call connects the script to warningbox; being alive is enough for it to take over the
        // boxes.
        ScriptedAnswers script;
        for (const Answer a : queued) script.push(a);
        QCOMPARE(platform::warningbox(nullptr, ktext, buttons, 12), expected);
        QVERIFY(!guard.seen.found);
        QCOMPARE(script.shown().size(), 1u);
        const platform::ShownBox& box = script.shown().front();
        QCOMPARE(box.caption, "Warning");
        QCOMPARE(box.text, ktext);
        QCOMPARE(box.buttons, buttons);
        QCOMPARE(box.helptopic, 12);
        QVERIFY(!box.error);
    }

    // Answers are taken in order, error boxes take none, and clear() starts afresh.
    void scriptedsequence() {
        // The guard never acts if the script works, because its timer needs an event loop and
        // scripted boxes run none.
        BoxDriver guard({Qt::Key_Escape});
        ScriptedAnswers script;
        script.push(Answer::abort);
        script.push(Answer::no);
        // Abort goes to the first box, the error box leaves the queue alone, and no goes to
        // "three". The queue is then empty, so "four" gets the default, yes.
        QCOMPARE(platform::warningbox(nullptr, "one", Buttons::okabort, 1), Answer::abort);
        platform::errorbox(nullptr, "two");
        QCOMPARE(platform::warningbox(nullptr, "three", Buttons::yesno, 3), Answer::no);
        QCOMPARE(platform::warningbox(nullptr, "four", Buttons::yesno, 4), Answer::yes);
        QVERIFY(!guard.seen.found);

        QCOMPARE(script.shown().size(), 4u);
        QStringList texts;
        for (const platform::ShownBox& box : script.shown()) texts << box.text;
        QCOMPARE(texts, (QStringList{"one", "two", "three", "four"}));
        // The error box is recorded in its place among the others, second here, with an ok button,
        // topic 0 and its error flag set.
        const platform::ShownBox& error = script.shown()[1];
        QCOMPARE(error.caption, "Vellumar v 2.0");
        QCOMPARE(error.buttons, Buttons::ok);
        QCOMPARE(error.helptopic, 0);
        QVERIFY(error.error);

        // Queued just to be thrown away: had clear() emptied the record but not the queue, "five"
        // would be answered no instead of the default yes.
        script.push(Answer::no);
        script.clear();
        QVERIFY(script.shown().empty());
        QCOMPARE(platform::warningbox(nullptr, "five", Buttons::yesno, 5), Answer::yes);
        QCOMPARE(script.shown().size(), 1u);
    }
};

QTEST_MAIN(WarningBoxTest)
#include "warningbox_test.moc"
