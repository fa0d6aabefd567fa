#include "windows/Main.h"

// The card window itself: its controls, menus and the wiring of their handlers.
#include <QApplication>
#include <QFile>
#include <QFontDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QShortcut>
#include <QToolButton>
#include <cstdio>
#include <functional>
#include <utility>

#include "platform/accessibility.h"
#include "platform/cardeditor.h"
#include "platform/dialogform.h"
#include "platform/formactivation.h"
#include "platform/guardedtabbar.h"
#include "platform/helpwindow.h"
#include "platform/menunavigation.h"
#include "platform/pictures.h"
#include "platform/warningbox.h"
#include "windows/Aboutbox.h"
#include "windows/Addcard.h"
#include "windows/Comsetup.h"
#include "windows/Dialer.h"
#include "windows/Mscard.h"
#include "windows/PrintLab.h"
#include "windows/Retnaddr.h"
#include "windows/Search.h"
#include "windows/cardnotebook.h"
#include "windows/list.h"

std::string homedir;
bool startingup = false;
TForm1* Form1 = nullptr;

namespace {

struct ButtonDesign {
    int number;
    int x, y;
    const char* hint;
    const char* picture;
};

// The speed buttons of Panel1, 25 x 25 each.
constexpr ButtonDesign buttondesigns[] = {
    {4, 8, 5, "Move back", "move-back"},
    {5, 40, 4, "Move forward", "move-forward"},
    {2, 8, 30, "Page back", "page-back"},
    {3, 40, 29, "Page forward", "page-forward"},
    {6, 8, 55, "Cut", "cut"},
    {7, 40, 55, "Copy", "copy"},
    {8, 8, 80, "Paste", "paste"},
    {9, 40, 80, "Print card", "print-card"},
    {10, 8, 105, "Print envelope/label", "print-envelope"},
    {12, 40, 105, "End new card entry", "end-entry"},
    {13, 8, 130, "New card", "new-card"},
    {14, 40, 130, "Delete card", "delete-card"},
    {11, 8, 155, "Dial Number", "dial"},
    {1, 40, 155, "Exit", "exit"},
};

// The key presses a widget gets, to `take` before the widget sees them; true takes a key.
class KeyPresses : public QObject {
public:
    KeyPresses(QObject* parent, std::function<bool(QKeyEvent*)> take)
        : QObject(parent), take_(std::move(take)) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        return e->type() == QEvent::KeyPress && take_(static_cast<QKeyEvent*>(e));
    }

private:
    std::function<bool(QKeyEvent*)> take_;
};

}  // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    setObjectName("Form1");
    setWindowTitle("Vellumar v 2.0");
    setWindowIcon(platform::programicon());
    // F1 in every box opens the box's topic, from the first box of the start-up on.
    platform::sethelphandler([this](int topic) { help()->showtopic(topic); });
    buildcontrols();
    buildmenus();
    setshortcuts();
    // The least the window is any use at: its menu bar whole, every letter of the strip whole,
    // and room on the card for a few lines above the strip.
    const QFontMetrics letters(TabSet1->font());
    int widest = letters.horizontalAdvance('#');
    for (char c = 'A'; c <= 'Z'; ++c) widest = std::max(widest, letters.horizontalAdvance(c));
    const int strip = 27 * (widest + 4) + (designwidth - 449);
    centralWidget()->setMinimumSize(std::max(menuBar()->sizeHint().width(), strip),
                                    minimumclientheight);
    connecthandlers();
    FormCreate();
}

TForm1::~TForm1() {
    platform::sethelphandler(nullptr);
    delete help_;
}

namespace {

// The window in `form`, made with `args` if there is none yet.
template <class Form, class... Args>
Form& madeonce(Form*& form, Args&&... args) {
    if (!form) form = new Form(std::forward<Args>(args)...);
    return *form;
}

}  // namespace

// The card window's own windows are its children: they go with it.
TForm2& TForm1::cardlist() {
    return madeonce(cardlist_, *this);
}

TForm3& TForm1::labelwindow() {
    return madeonce(labelwindow_, returnaddress, this);
}

TForm4& TForm1::searchwindow() {
    return madeonce(searchwindow_, *this);
}

TForm5& TForm1::returnaddresswindow() {
    return madeonce(returnaddresswindow_, returnaddress, deck::settingspath(homedir), this);
}

TForm6& TForm1::importwindow() {
    return madeonce(
        importwindow_, table, importreview(), [this] { savedeck(); }, this);
}

TForm7& TForm1::importreview() {
    return madeonce(importreview_, table, this);
}

TForm12& TForm1::dialer() {
    return madeonce(dialer_, commport, dialthrough, this);
}

TForm13& TForm1::modemsetup() {
    return madeonce(modemsetup_, commport, dialthrough, this);
}

TAboutBox1& TForm1::aboutbox() {
    return madeonce(aboutbox_, this, QFile::decodeName(homedir.c_str()));
}

// ---------------------------------------------------------------------------------------------
// The controls

void TForm1::buildcontrols() {
    auto* client = new QWidget(this);
    client->setObjectName("client");
    setCentralWidget(client);
    client->installEventFilter(this);

    TabbedNotebook1 = new CardNotebook(4, client);
    TabbedNotebook1->setObjectName("TabbedNotebook1");
    notebooktabs()->setFont(platform::windowfont("Arial Narrow", 11, false));

    Panel2 = new QFrame(client);
    Panel2->setObjectName("Panel2");
    Panel2->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    Panel2->setLineWidth(2);
    Panel2->setBackgroundRole(QPalette::Base);
    Panel2->setAutoFillBackground(true);

    Memo1 = new platform::CardEditor(Panel2);
    Memo1->setObjectName("Memo1");

    TabSet1 = new platform::GuardedTabBar(client);
    TabSet1->setObjectName("TabSet1");
    TabSet1->setShape(QTabBar::RoundedSouth);
    TabSet1->setequaltabs(true);
    // Reached by Tab, where the arrow keys pick a letter; a click leaves the keys in the card.
    TabSet1->setFocusPolicy(Qt::TabFocus);
    TabSet1->setFont(platform::windowfont("Arial", 8, true));
    QPalette strip = TabSet1->palette();
    strip.setColor(QPalette::Window, QColor(0xAB, 0xAB, 0xAB));  // the application workspace
    strip.setColor(QPalette::ButtonText, Qt::black);
    strip.setColor(QPalette::WindowText, Qt::black);
    TabSet1->setPalette(strip);
    TabSet1->setAutoFillBackground(true);
    TabSet1->addTab("#");
    for (char c = 'A'; c <= 'Z'; ++c) TabSet1->addTab(QString(QChar(c)));
    TabSet1->setCurrentIndex(0);

    Panel3 = new QFrame(client);
    Panel3->setObjectName("Panel3");
    Panel3->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel3->setAutoFillBackground(true);
    const QFont labelfont = platform::windowfont("Arial", 13, true);
    auto label = [&](const char* name, int x, int y, const QString& text, bool blue) {
        auto* l = new QLabel(text, Panel3);
        l->setObjectName(name);
        l->setFont(labelfont);
        l->move(x, y);
        if (blue) {
            QPalette p = l->palette();
            p.setColor(QPalette::WindowText, Qt::blue);
            l->setPalette(p);
        }
        return l;
    };
    Label1 = label("Label1", 8, 8, "0 cards", false);
    Label2 = label("Label2", 8, 24, "Card", true);
    Label3 = label("Label3", 48, 24, "1", true);
    Label1->setMinimumWidth(78);
    Label3->setMinimumWidth(38);

    Panel1 = new QFrame(client);
    Panel1->setObjectName("Panel1");
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setAutoFillBackground(true);
    for (const ButtonDesign& d : buttondesigns) {
        auto* b = new QToolButton(Panel1);
        b->setObjectName(QString("SpeedButton%1").arg(d.number));
        b->setGeometry(d.x, d.y, 25, 25);
        b->setIcon(platform::picture(d.picture));
        b->setIconSize(QSize(18, 18));
        b->setToolTip(d.hint);
        b->setAccessibleName(d.hint);  // a picture alone says nothing to a screen reader
        b->setFocusPolicy(Qt::NoFocus);
        SpeedButton[static_cast<std::size_t>(d.number)] = b;
    }

    // As a screen reader reads them: the count panel as the one statement it makes, the picture
    // buttons as a tool bar; the card by its number, as showcard gives it.
    platform::readasone(Panel3);
    platform::readas(Panel1, QAccessible::ToolBar);
    Panel1->setAccessibleName("Card commands");

    setFocusProxy(Memo1);
    // Tab goes down the window from the card, then round to the tabs at its top.
    setTabOrder(Memo1, TabSet1);
    setTabOrder(TabSet1, notebooktabs());
    layoutcontrols();
}

// At the designed size everything stands where it was drawn. The panels keep to the right and
// the letter strip to the bottom; the card takes the room that is left, or gives it up, down to
// nothing. The buttons that a short window has no room for are cut off above the letter strip.
void TForm1::layoutcontrols() {
    const QSize client = centralWidget()->size();
    const int dw = client.width() - designwidth;
    const int dh = client.height() - designheight;
    auto atleast0 = [](int n) { return std::max(0, n); };
    TabbedNotebook1->setGeometry(0, 0, atleast0(454 + dw), atleast0(292 + dh));
    Panel2->setGeometry(16, 32, atleast0(337 + dw), atleast0(225 + dh));
    Memo1->setGeometry(16, 16, atleast0(317 + dw), atleast0(193 + dh));
    const int stripy = atleast0(270 + dh);
    TabSet1->setGeometry(2, stripy, atleast0(449 + dw), 21);
    Panel3->setGeometry(360 + dw, 24, 89, 49);
    Panel1->setGeometry(360 + dw, 80, 73, std::clamp(stripy - 85, 0, 185));
}

bool TForm1::eventFilter(QObject* watched, QEvent* e) {
    if (watched == centralWidget() && e->type() == QEvent::Resize) layoutcontrols();
    return QMainWindow::eventFilter(watched, e);
}

// The usual keys where the design gives none, shown in the menus; none is a key the card editor
// edits with. The letter strip from the keyboard: Alt+Shift and a letter picks the letter's tab
// as a click does, and F6 takes the keys to the strip and back to the card.
void TForm1::setshortcuts() {
    Search1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    FindNext1->setShortcut(QKeySequence(Qt::Key_F3));
    Print1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    Add1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    List1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    Exit1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    for (int tab = 1; tab < deck::lettertabs; ++tab) {
        auto* letter =
            new QShortcut(QKeySequence(Qt::ALT | Qt::SHIFT | (Qt::Key_A + tab - 1)), this);
        letter->setObjectName(QString("Letter%1").arg(QChar('A' + tab - 1)));
        connect(letter, &QShortcut::activated, this, [this, tab] { TabSet1->requestchange(tab); });
    }
    auto* strip = new QShortcut(QKeySequence(Qt::Key_F6), this);
    strip->setObjectName("LetterStrip");
    connect(strip, &QShortcut::activated, this, [this] {
        if (TabSet1->hasFocus())
            Memo1->setFocus(Qt::ShortcutFocusReason);
        else
            TabSet1->setFocus(Qt::ShortcutFocusReason);
    });
    TabSet1->installEventFilter(
        new KeyPresses(TabSet1, [this](QKeyEvent* e) { return stripkey(e); }));
}

// On the letter strip the arrows go to the letter before or after; Home and End, "#" and a
// letter go to theirs; Enter and Escape go back to the card.
bool TForm1::stripkey(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            Memo1->setFocus(Qt::OtherFocusReason);
            return true;
        case Qt::Key_Home:
            TabSet1->requestchange(0);
            return true;
        case Qt::Key_End:
            TabSet1->requestchange(deck::lettertabs - 1);
            return true;
        default:
            break;
    }
    // Only "#" and the letters: Tab and Shift+Tab move on as anywhere else.
    const QString text = e->text();
    if (text.size() != 1 || e->modifiers() & ~Qt::ShiftModifier) return false;
    const char16_t c = text[0].unicode();
    if (c != u'#' && !(c >= u'A' && c <= u'Z') && !(c >= u'a' && c <= u'z')) return false;
    TabSet1->requestchange(*deck::lettertab(static_cast<unsigned char>(c)));
    return true;
}

void TForm1::buildmenus() {
    QMenuBar* bar = menuBar();
    platform::endmenunavigationonclick(*bar);
    auto menu = [&](const char* name, const char* caption) {
        QMenu* m = bar->addMenu(caption);
        m->setObjectName(name);
        m->menuAction()->setObjectName(QString(name) + "Item");
        return m;
    };
    auto item = [&](QMenu* m, const char* name, const char* caption) {
        QAction* a = m->addAction(caption);
        a->setObjectName(name);
        a->setMenuRole(QAction::NoRole);
        return a;
    };

    Main1 = menu("Main1", "&Main");
    Setfont1 = item(Main1, "Setfont1", "Set &Font");
    Main1->addSeparator();
    Print1 = item(Main1, "Print1", "&Print");
    PrintSetup1 = item(Main1, "PrintSetup1", "Print &Setup");
    Main1->addSeparator();
    AlwaysonTop1 = item(Main1, "AlwaysonTop1", "&Always on Top");
    Main1->addSeparator();
    Exit1 = item(Main1, "Exit1", "E&xit");

    Cards1 = menu("Cards1", "&Cards");
    Add1 = item(Cards1, "Add1", "&Add");
    Delete1 = item(Cards1, "Delete1", "&Delete");
    CompleteEntry1 = item(Cards1, "CompleteEntry1", "&Complete Entry");
    Abort1 = item(Cards1, "Abort1", "A&bort");
    Cards1->addSeparator();
    Search1 = item(Cards1, "Search1", "&Search ");
    FindNext1 = item(Cards1, "FindNext1", "Find &Next");
    List1 = item(Cards1, "List1", "&List");
    Cards1->addSeparator();
    ImportMSCardFile1 = item(Cards1, "ImportMSCardFile1", "&Import MS Card File");
    ImportContacts1 = item(Cards1, "ImportContacts1", "Import C&ontacts\u2026");
    ExportCards1 = item(Cards1, "ExportCards1", "&Export Cards\u2026");

    Cards1->addSeparator();
    Synchronize1 = item(Cards1, "Synchronize1", "S&ynchronize\u2026");

    Edit1 = menu("Edit1", "&Edit");
    Cut1 = item(Edit1, "Cut1", "Cu&t");
    Copy1 = item(Edit1, "Copy1", "&Copy");
    Paste1 = item(Edit1, "Paste1", "&Paste");

    Dial1 = menu("Dial1", "&Dial");
    DialPhone1 = item(Dial1, "DialPhone1", "&Dial Phone");
    Dial1->addSeparator();
    ModemSetup1 = item(Dial1, "ModemSetup1", "&Modem Setup");

    Print2 = menu("Print2", "&Print");
    Setup1 = item(Print2, "Setup1", "Print &Setup");
    PrintEnvelope1 = item(Print2, "PrintEnvelope1", "&Print Envelope");
    PrintLabel1 = item(Print2, "PrintLabel1", "Print &Label");
    PrintAddressBook1 = item(Print2, "PrintAddressBook1", "Print &Address  Book");
    PrintCard1 = item(Print2, "PrintCard1", "Print &Card");
    Print2->addSeparator();
    PrintaLabel1 = item(Print2, "PrintaLabel1", "Print a La&bel");
    PrintanEnvelope1 = item(Print2, "PrintanEnvelope1", "Print an &Envelope");
    Print2->addSeparator();
    ReturnAddress1 = item(Print2, "ReturnAddress1", "&Return Address");

    Help1 = menu("Help1", "&Help");
    Index1 = item(Help1, "Index1", "&Index");
    About1 = item(Help1, "About1", "&About");
}

void TForm1::connecthandlers() {
    auto button = [&](int n, void (TForm1::*handler)()) {
        connect(SpeedButton[static_cast<std::size_t>(n)], &QToolButton::clicked, this, handler);
    };
    button(1, &TForm1::Exit1Click);
    button(2, &TForm1::SpeedButton2Click);
    button(3, &TForm1::SpeedButton3Click);
    button(4, &TForm1::SpeedButton4Click);
    button(5, &TForm1::SpeedButton5Click);
    button(6, &TForm1::SpeedButton6Click);
    button(7, &TForm1::SpeedButton7Click);
    button(8, &TForm1::SpeedButton8Click);
    button(9, &TForm1::PrintCard1Click);
    button(11, &TForm1::DialPhone1Click);
    button(12, &TForm1::CompleteEntry1Click);
    button(13, &TForm1::Add1Click);
    button(14, &TForm1::Delete1Click);
    button(10, &TForm1::PrintEnvelope1Click);

    connect(Exit1, &QAction::triggered, this, &TForm1::Exit1Click);
    connect(Add1, &QAction::triggered, this, &TForm1::Add1Click);
    connect(Delete1, &QAction::triggered, this, &TForm1::Delete1Click);
    connect(CompleteEntry1, &QAction::triggered, this, &TForm1::CompleteEntry1Click);
    connect(Abort1, &QAction::triggered, this, &TForm1::Abort1Click);
    connect(ImportMSCardFile1, &QAction::triggered, this, &TForm1::ImportMSCardFile1Click);
    connect(ImportContacts1, &QAction::triggered, this, &TForm1::ImportContacts1Click);
    connect(ExportCards1, &QAction::triggered, this, &TForm1::ExportCards1Click);

    connect(Synchronize1, &QAction::triggered, this, &TForm1::Synchronize1Click);
    connect(Cut1, &QAction::triggered, this, &TForm1::SpeedButton6Click);
    connect(Copy1, &QAction::triggered, this, &TForm1::SpeedButton7Click);
    connect(Paste1, &QAction::triggered, this, &TForm1::SpeedButton8Click);
    connect(Print1, &QAction::triggered, this, &TForm1::Print1Click);
    connect(PrintSetup1, &QAction::triggered, this, &TForm1::Setup1Click);
    connect(Setup1, &QAction::triggered, this, &TForm1::Setup1Click);
    connect(PrintCard1, &QAction::triggered, this, &TForm1::PrintCard1Click);
    connect(PrintAddressBook1, &QAction::triggered, this, &TForm1::PrintAddressBook1Click);
    connect(DialPhone1, &QAction::triggered, this, &TForm1::DialPhone1Click);
    connect(ModemSetup1, &QAction::triggered, this, &TForm1::ModemSetup1Click);
    connect(PrintEnvelope1, &QAction::triggered, this, &TForm1::PrintEnvelope1Click);
    connect(PrintLabel1, &QAction::triggered, this, &TForm1::PrintLabel1Click);
    connect(PrintaLabel1, &QAction::triggered, this, &TForm1::PrintaLabel1Click);
    connect(PrintanEnvelope1, &QAction::triggered, this, &TForm1::PrintanEnvelope1Click);
    connect(ReturnAddress1, &QAction::triggered, this, &TForm1::ReturnAddress1Click);
    connect(Search1, &QAction::triggered, this, &TForm1::Search1Click);
    connect(FindNext1, &QAction::triggered, this, &TForm1::FindNext1Click);
    connect(List1, &QAction::triggered, this, &TForm1::List1Click);
    connect(Setfont1, &QAction::triggered, this, &TForm1::Setfont1Click);
    connect(AlwaysonTop1, &QAction::triggered, this, &TForm1::AlwaysonTop1Click);
    connect(Index1, &QAction::triggered, this, &TForm1::Index1Click);
    connect(About1, &QAction::triggered, this, &TForm1::About1Click);
    platform::helpkey(this, 1);

    // A refused change leaves the keys in the card, where the user goes on typing.
    TabSet1->allowchange = [this](int newtab) {
        bool allow = true;
        TabSet1Change(newtab, allow);
        if (!allow) Memo1->setFocus();
        return allow;
    };
    notebooktabs()->allowchange = [this](int newtab) {
        bool allow = true;
        TabbedNotebook1Change(newtab, allow);
        if (!allow) Memo1->setFocus();
        return allow;
    };
    table.countchanged = [this](int n) { setcountcaption(n); };
    connect(new platform::FormActivation(this), &platform::FormActivation::activated, this,
            &TForm1::FormActivate);
    connect(qApp, &QGuiApplication::commitDataRequest, this, &TForm1::commitdata);
    // Whatever else ends the event loop, the cards are saved first; no box can be shown then.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (released_) return;
        saveforending(false);
        if (const QString failure = finishclose(); !failure.isEmpty())
            std::fprintf(stderr, "vellumar: %s\n", qPrintable(failure));
    });
}

platform::GuardedTabBar* TForm1::notebooktabs() const {
    return TabbedNotebook1->tabs();
}
