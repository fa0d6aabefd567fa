#include "tests/windows/cardwindow.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <stdexcept>

#include "platform/cardeditor.h"
#include "platform/guardedtabbar.h"

CardWindow::CardWindow(Boxes boxes) {
    if (boxes == scriptedboxes) answers_.emplace();
    QApplication::setQuitOnLastWindowClosed(false);
    platform::setapplicationtitle("Vellumar v 2.0");  // as the main block does
    olddir_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    homedir = dir_.path().string();
}

CardWindow::~CardWindow() {
    if (form_ && form_->isVisible()) {
        if (form_->table.curcard == 0) form_->Abort1Click();
        if (answers_) answers_->clear();
        if (!form_->close() && answers_) {  // a save failed: close without it
            answers_->push(platform::Answer::abort);
            form_->close();
        }
    }
    form_.reset();
    std::filesystem::current_path(olddir_);
}

void CardWindow::writedeck(const std::vector<std::string>& cards) {
    std::string bytes;
    for (const std::string& c : cards) bytes += testsupport::record(c);
    testsupport::writefile(dir_ / "vellumar.db", bytes);
}

void CardWindow::writeini(const std::string& text) {
    testsupport::writefile(dir_ / "vellumar.ini", text);
}

TForm1& CardWindow::create() {
    startingup = true;
    form_ = std::make_unique<TForm1>();
    startingup = false;
    return *form_;
}

TForm1& CardWindow::open() {
    if (!create().started()) throw std::runtime_error("the window refused to start");
    form_->show();
    if (!waitforwindow(form_.get()) ||
        !QTest::qWaitFor([this] { return form_->settled(); }))
        throw std::runtime_error("the window did not open");
    QCoreApplication::processEvents();
    return *form_;
}

QStringList CardWindow::boxtexts() {
    QStringList texts;
    for (const auto& b : answers_->shown()) texts << b.text;
    answers_->clear();
    return texts;
}

std::vector<platform::ShownBox> CardWindow::boxes() {
    auto shown = answers_->shown();
    answers_->clear();
    return shown;
}

std::vector<std::string> CardWindow::deckfile(const char* name) const {
    return deckcards(dir_ / name);
}

std::vector<std::string> deckcards(const std::filesystem::path& file) {
    const std::string bytes = testsupport::readfile(file);
    std::vector<std::string> cards;  // in file order
    for (std::size_t pos = 0; pos + 2 <= bytes.size();) {
        const std::size_t l = static_cast<unsigned char>(bytes[pos]) |
                              static_cast<unsigned char>(bytes[pos + 1]) << 8;
        cards.push_back(bytes.substr(pos + 2, l - 1));
        pos += 2 + l;
    }
    return cards;
}

ino_t CardWindow::inode(const char* name) const {
    struct stat st {};
    return stat((dir_ / name).c_str(), &st) == 0 ? st.st_ino : 0;
}

QString CardWindow::path(const char* name) const {
    return QString::fromStdString((dir_ / name).string());
}

std::string CardWindow::settings() const {
    return testsupport::readfile(dir_ / "vellumar.ini");
}

void CardWindow::type(const QString& text) {
    QTest::keyClicks(form_->Memo1, text);
}

void CardWindow::clickbutton(int n) {
    QTest::mouseClick(form_->SpeedButton[static_cast<std::size_t>(n)], Qt::LeftButton);
}

void CardWindow::clicktab(platform::GuardedTabBar* bar, int tab) {
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
}

namespace {

// Closes a popup with a key as the user would, and gives the focus back as the desktop would.
bool closepopup(QWidget& window, QWidget* popup, Qt::Key key) {
    QTest::keyClick(popup, key);
    const bool closed =
        QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 1000);
    if (!closed) QTest::keyClick(popup, Qt::Key_Escape);
    // A popup takes the keyboard focus on Wayland and on the offscreen platform. Wayland gives it
    // back to the window under the popup when it closes; offscreen leaves it on the closed popup,
    // so the test does what the desktop would. A window the command opened keeps the focus.
    QCoreApplication::processEvents();
    const QWindow* focus = QGuiApplication::focusWindow();
    if (!focus || !focus->isVisible()) {
        window.activateWindow();
        if (!waitforwindow(&window)) return false;
    }
    QCoreApplication::processEvents();
    return closed;
}

QMenu* openedpopup() {
    QMenu* open = nullptr;
    if (!QTest::qWaitFor(
            [&] { return (open = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }, 1000))
        return nullptr;
    return open;
}

}  // namespace

bool menucommand(QMainWindow& window, char menuletter, char itemletter) {
    // Alt pressed and released alone puts the menu bar in keyboard mode; the mnemonic then opens
    // its menu, and a letter picks the item, as on the desktop.
    QTest::keyClick(&window, Qt::Key_Alt);
    QTest::keyClick(window.menuBar(), menuletter);
    QMenu* open = openedpopup();
    return open && closepopup(window, open, Qt::Key(itemletter));
}

bool CardWindow::menucommand(char menuletter, char itemletter) {
    return ::menucommand(*form_, menuletter, itemletter);
}

bool CardWindow::editormenu(Qt::Key key) {
    // Through the window, as the desktop delivers it: a widget sent the click directly would
    // not get the context-menu event that the press makes.
    const QPoint at = form_->Memo1->viewport()->mapTo(form_.get(), QPoint(10, 10));
    QTest::mouseClick(form_->windowHandle(), Qt::RightButton, {}, at);
    QMenu* open = openedpopup();
    return open && closepopup(*form_, open, key);
}

QStringList CardWindow::notebookcaptions() const {
    QStringList captions;
    for (int i = 0; i < 4; ++i) captions << form_->notebooktabs()->tabText(i);
    return captions;
}

void CardWindow::deactivate() {
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
}

void CardWindow::comeback() {
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    QCoreApplication::processEvents();  // the box waits for the activation to finish
}

bool CardWindow::closewindow() {
    return form_->close();
}

QStringList openwindows() {
    QStringList open;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) open << w->objectName();
    return open;
}
