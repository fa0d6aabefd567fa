#include "windows/Main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <cmath>

#include "deck/cardring.h"
#include "deck/codepage.h"
#include "deck/deckfile.h"
#include "deck/profile.h"
#include "platform/cardeditor.h"
#include "platform/guardedtabbar.h"
#include "platform/warningbox.h"
#include "windows/cardnotebook.h"

std::string homedir;
bool startingup = false;
TForm1* Form1 = nullptr;

namespace {

using platform::Answer;
using platform::Buttons;
using platform::warningbox;

// The designed client area, below the menu bar.
constexpr int designwidth = 457;
constexpr int designheight = 292;

QString fromcard(std::string_view bytes) {
    return QString::fromStdU16String(deck::decode1252(bytes));
}

QString deckfilename() {
    return QString::fromLatin1(deck::deckfilename);
}

QFont pixelfont(const QString& family, int pixels, bool bold) {
    QFont f(family);
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// A card font's colour: 0x00BBGGRR, or one of the system colours (top bit set), which follow
// the desktop's palette.
QColor cardcolour(std::int32_t value, const QPalette& palette) {
    if (value >= 0) return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
    switch (value & 0xFF) {
        case 5:  // window
            return palette.color(QPalette::Base);
        case 13:  // highlight
            return palette.color(QPalette::Highlight);
        case 14:  // highlighted text
            return palette.color(QPalette::HighlightedText);
        case 15:  // button face
            return palette.color(QPalette::Button);
        case 17:  // grey text
            return palette.color(QPalette::Disabled, QPalette::Text);
        case 18:  // button text
            return palette.color(QPalette::ButtonText);
        default:  // window text, and whatever else
            return palette.color(QPalette::Text);
    }
}

struct ButtonDesign {
    int number;
    int x, y;
    const char* hint;
    const char* themeicon;
    const char* picture;
};

// The speed buttons of Panel1, 25 x 25 each.
constexpr ButtonDesign buttondesigns[] = {
    {4, 8, 5, "Move back", "go-previous", "move-back"},
    {5, 40, 4, "Move forward", "go-next", "move-forward"},
    {2, 8, 30, "Page back", "media-seek-backward", "page-back"},
    {3, 40, 29, "Page forward", "media-seek-forward", "page-forward"},
    {6, 8, 55, "Cut", "edit-cut", "cut"},
    {7, 40, 55, "Copy", "edit-copy", "copy"},
    {8, 8, 80, "Paste", "edit-paste", "paste"},
    {9, 40, 80, "Print card", "document-print", "print-card"},
    {10, 8, 105, "Print envelope/label", "mail-send", "print-envelope"},
    {12, 40, 105, "End new card entry", "x-office-address-book", "end-entry"},
    {13, 8, 130, "New card", "contact-new", "new-card"},
    {14, 40, 130, "Delete card", "edit-delete", "delete-card"},
    {11, 8, 155, "Dial Number", "call-start", "dial"},
    {1, 40, 155, "Exit", "application-exit", "exit"},
};

}  // namespace

static void loadpictures() {
    Q_INIT_RESOURCE(icons);
}

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    loadpictures();
    setObjectName("Form1");
    setWindowTitle("Vellumar v 2.0");
    setWindowIcon(QIcon(":/icons/vellumar.svg"));
    buildcontrols();
    buildmenus();
    connecthandlers();
    FormCreate();
}

// ---------------------------------------------------------------------------------------------
// The controls

void TForm1::buildcontrols() {
    auto* client = new QWidget(this);
    client->setObjectName("client");
    setCentralWidget(client);
    client->installEventFilter(this);
    client->setMinimumSize(designwidth, designheight);

    TabbedNotebook1 = new CardNotebook(4, client);
    TabbedNotebook1->setObjectName("TabbedNotebook1");
    notebooktabs()->setFont(pixelfont("Arial Narrow", 11, false));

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
    TabSet1->setFocusPolicy(Qt::NoFocus);
    TabSet1->setFont(pixelfont("Arial", 8, true));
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
    const QFont labelfont = pixelfont("Arial", 13, true);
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
        b->setIcon(QIcon::fromTheme(d.themeicon, QIcon(QString(":/icons/%1.svg").arg(d.picture))));
        b->setIconSize(QSize(18, 18));
        b->setToolTip(d.hint);
        b->setFocusPolicy(Qt::NoFocus);
        SpeedButton[static_cast<std::size_t>(d.number)] = b;
    }
    // Their commands come with the printing and dialling windows.
    for (int n : {9, 10, 11}) notbuilt_.insert(SpeedButton[static_cast<std::size_t>(n)]);

    setFocusProxy(Memo1);
    layoutcontrols();
}

// At the designed size everything stands where it was drawn; a larger window gives the card the
// room, and the panels keep to the right and the letter strip to the bottom.
void TForm1::layoutcontrols() {
    const QSize client = centralWidget()->size();
    const int dw = std::max(0, client.width() - designwidth);
    const int dh = std::max(0, client.height() - designheight);
    TabbedNotebook1->setGeometry(0, 0, 454 + dw, 292 + dh);
    Panel2->setGeometry(16, 32, 337 + dw, 225 + dh);
    Memo1->setGeometry(16, 16, 317 + dw, 193 + dh);
    TabSet1->setGeometry(2, 270 + dh, 449 + dw, 21);
    Panel3->setGeometry(360 + dw, 24, 89, 49);
    Panel1->setGeometry(360 + dw, 80, 73, 185);
}

bool TForm1::eventFilter(QObject* watched, QEvent* e) {
    if (watched == centralWidget() && e->type() == QEvent::Resize) layoutcontrols();
    return QMainWindow::eventFilter(watched, e);
}

void TForm1::buildmenus() {
    QMenuBar* bar = menuBar();
    auto menu = [&](const char* name, const char* caption) {
        QMenu* m = bar->addMenu(caption);
        m->setObjectName(name);
        m->menuAction()->setObjectName(QString(name) + "Item");
        return m;
    };
    auto item = [&](QMenu* m, const char* name, const char* caption, bool built = true) {
        QAction* a = m->addAction(caption);
        a->setObjectName(name);
        a->setMenuRole(QAction::NoRole);
        if (!built) notbuilt_.insert(a);
        return a;
    };
    constexpr bool later = false;  // the command's window is not part of the program yet

    Main1 = menu("Main1", "&Main");
    Setfont1 = item(Main1, "Setfont1", "Set &Font", later);
    Main1->addSeparator();
    Print1 = item(Main1, "Print1", "&Print", later);
    PrintSetup1 = item(Main1, "PrintSetup1", "Print &Setup", later);
    Main1->addSeparator();
    AlwaysonTop1 = item(Main1, "AlwaysonTop1", "&Always on Top", later);
    Main1->addSeparator();
    Exit1 = item(Main1, "Exit1", "E&xit");

    Cards1 = menu("Cards1", "&Cards");
    Add1 = item(Cards1, "Add1", "&Add");
    Delete1 = item(Cards1, "Delete1", "&Delete");
    CompleteEntry1 = item(Cards1, "CompleteEntry1", "&Complete Entry");
    Abort1 = item(Cards1, "Abort1", "A&bort");
    Cards1->addSeparator();
    Search1 = item(Cards1, "Search1", "&Search ", later);
    List1 = item(Cards1, "List1", "&List", later);
    Cards1->addSeparator();
    ImportMSCardFile1 = item(Cards1, "ImportMSCardFile1", "&Import MS Card File", later);

    Edit1 = menu("Edit1", "&Edit");
    Cut1 = item(Edit1, "Cut1", "Cu&t");
    Copy1 = item(Edit1, "Copy1", "&Copy");
    Paste1 = item(Edit1, "Paste1", "&Paste");

    Dial1 = menu("Dial1", "&Dial");
    DialPhone1 = item(Dial1, "DialPhone1", "&Dial Phone", later);
    Dial1->addSeparator();
    ModemSetup1 = item(Dial1, "ModemSetup1", "&Modem Setup", later);

    Print2 = menu("Print2", "&Print");
    Setup1 = item(Print2, "Setup1", "Print &Setup", later);
    PrintEnvelope1 = item(Print2, "PrintEnvelope1", "&Print Envelope", later);
    PrintLabel1 = item(Print2, "PrintLabel1", "Print &Label", later);
    PrintAddressBook1 = item(Print2, "PrintAddressBook1", "Print &Address  Book", later);
    PrintCard1 = item(Print2, "PrintCard1", "Print &Card", later);
    Print2->addSeparator();
    PrintaLabel1 = item(Print2, "PrintaLabel1", "Print a La&bel", later);
    PrintanEnvelope1 = item(Print2, "PrintanEnvelope1", "Print an &Envelope", later);
    Print2->addSeparator();
    ReturnAddress1 = item(Print2, "ReturnAddress1", "&Return Address", later);

    Help1 = menu("Help1", "&Help");
    Index1 = item(Help1, "Index1", "&Index", later);
    About1 = item(Help1, "About1", "&About", later);

    for (QObject* o : notbuilt_) o->setProperty("enabled", false);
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
    button(12, &TForm1::CompleteEntry1Click);
    button(13, &TForm1::Add1Click);
    button(14, &TForm1::Delete1Click);

    connect(Exit1, &QAction::triggered, this, &TForm1::Exit1Click);
    connect(Add1, &QAction::triggered, this, &TForm1::Add1Click);
    connect(Delete1, &QAction::triggered, this, &TForm1::Delete1Click);
    connect(CompleteEntry1, &QAction::triggered, this, &TForm1::CompleteEntry1Click);
    connect(Abort1, &QAction::triggered, this, &TForm1::Abort1Click);
    connect(Cut1, &QAction::triggered, this, &TForm1::SpeedButton6Click);
    connect(Copy1, &QAction::triggered, this, &TForm1::SpeedButton7Click);
    connect(Paste1, &QAction::triggered, this, &TForm1::SpeedButton8Click);

    TabSet1->allowchange = [this](int newtab) {
        bool allow = true;
        TabSet1Change(newtab, allow);
        return allow;
    };
    notebooktabs()->allowchange = [this](int newtab) {
        bool allow = true;
        TabbedNotebook1Change(newtab, allow);
        return allow;
    };
    table.countchanged = [this](int n) { setcountcaption(n); };
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &TForm1::focuswindowchanged);
}

platform::GuardedTabBar* TForm1::notebooktabs() const {
    return TabbedNotebook1->tabs();
}

// ---------------------------------------------------------------------------------------------
// Start-up and shut-down

void TForm1::FormCreate() {
    pendingpage = -1;

    reportload(deck::loadcards(table));

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    deck::WindowValues designed;
    designed.top = screen.height() / 2 - 169;
    designed.left = screen.width() / 2 - 232;
    designed.font = cardfont;
    const deck::StartupSettings settings = deck::readsettings(deck::settingspath(homedir), designed,
                                                              {screen.width(), screen.height()});
    cardfont = settings.window.font;
    commport = settings.commport;
    returnaddress = settings.returnaddress;
    placewindow(settings);
    applycardfont();
    if (settings.writefailure) {
        iniwarned_ = true;
        platform::errorbox(nullptr, QString::fromStdString(*settings.writefailure));
    }

    table.curcard = static_cast<std::int16_t>(
        settings.lastcard >= 1 && settings.lastcard <= table.numcards ? settings.lastcard : 1);
    showcard();
    litealpha();
    setcountcaption(table.numcards);
}

// What the deck file held that could not be loaded, before the window is on screen.
void TForm1::reportload(const deck::LoadReport& loaded) {
    if (!loaded.present) {
        QString text = "Vellumar file not present. Program will run without a current file";
        if (!loaded.missing)
            text +=
                QString("\n\n%1: %2").arg(deckfilename(), QString::fromStdString(loaded.reason));
        warningbox(nullptr, text, Buttons::ok, 13);
    }
    // The file stays as it is until a change is saved, and that save keeps it as the backup.
    const QString kept =
        QString(
            "The file itself is left as it is until you change a card; the next save keeps "
            "it as %1.")
            .arg(QString::fromLatin1(deck::backupfilename));
    if (!loaded.damage.empty())
        warningbox(nullptr,
                   QString("The deck file %1 is damaged: %2. Only the cards before that point "
                           "were loaded.\n\n%3")
                       .arg(deckfilename(), QString::fromStdString(loaded.damage), kept),
                   Buttons::ok, 0);
    if (loaded.leftout > 0)
        warningbox(nullptr,
                   QString("The deck file %1 holds %2 cards more than the %3 a deck can hold; only "
                           "the first %3 were loaded.\n\n%4")
                       .arg(deckfilename())
                       .arg(loaded.leftout)
                       .arg(deck::maxcards)
                       .arg(kept),
                   Buttons::ok, 0);
}

// The stored Top, Left, Width and Height are the window's outer frame as the window manager
// draws it. The frame can be measured only once the window is on screen: until then the window
// takes the stored size as it is, and settleplacement() puts it right.
void TForm1::placewindow(const deck::StartupSettings& settings) {
    firstrun_ = settings.firstrun;
    placing_ = true;
    const int menuheight = menuBar()->sizeHint().height();
    if (firstrun_) {  // the designed client area, centred on the screen when shown
        resize(designwidth, designheight + menuheight);
        return;
    }
    const deck::WindowValues& w = settings.window;
    move(w.left, w.top);
    wantedframe_ = QSize(w.width, w.height);
    resize(wantedframe_);
}

// The window manager frames the window some moments after it is shown; until then its frame
// cannot be measured. Without a window manager there is no frame to wait for.
void TForm1::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (!placing_) return;
    auto* poll = new QTimer(this);
    poll->setInterval(20);
    connect(poll, &QTimer::timeout, this, [this, poll, tries = 0]() mutable {
        if (frameGeometry().size() == size() && ++tries < 50) return;
        poll->deleteLater();
        settleplacement();
    });
    poll->start();
}

void TForm1::settleplacement() {
    placing_ = false;
    const QRect frame = frameGeometry();
    if (!firstrun_) {
        if (frame.size() != wantedframe_) {
            settlingto_ = wantedframe_;  // the stored size: nothing to write back
            resize(size() + (wantedframe_ - frame.size()));
        }
        return;
    }
    const QRect whole = screen()->geometry();
    move(whole.center() - QPoint(frame.width() / 2, frame.height() / 2));
    // The designed size stands for the window with its frame; the frame this desktop draws is
    // known now, so that the next start opens at the same size.
    if (frame.size() == size()) return;  // no frame to measure
    try {
        deck::writewindowsize(deck::settingspath(homedir), frame.height(), frame.width());
    } catch (const deck::ProfileWriteError& e) {
        settingswritefailed(e.what());
    }
}

void TForm1::applycardfont() {
    QFont f = Memo1->font();
    const bool fixed = cardfont.pitch == deck::Pitch::fpfixed;
    const QString name = QString::fromStdString(cardfont.name);
    // "System" is the desktop's own font, fixed or proportional as the pitch asks.
    if (name == "System") {
        f.setFamily(
            QFontDatabase::systemFont(fixed ? QFontDatabase::FixedFont : QFontDatabase::GeneralFont)
                .family());
    } else {
        f.setFamily(name);
    }
    if (cardfont.pitch != deck::Pitch::fpdefault) {
        f.setFixedPitch(fixed);
        f.setStyleHint(fixed ? QFont::TypeWriter : QFont::AnyStyle);
    }
    if (cardfont.size > 0) f.setPointSize(cardfont.size);
    f.setBold(cardfont.bold);
    f.setItalic(cardfont.italic);
    f.setUnderline(cardfont.underline);
    f.setStrikeOut(cardfont.strikeout);
    Memo1->setFont(f);
    QPalette p = Memo1->palette();
    p.setColor(QPalette::Text, cardcolour(cardfont.color, QApplication::palette()));
    Memo1->setPalette(p);
}

deck::WindowValues TForm1::windowvalues() const {
    deck::WindowValues v;
    const QRect frame = frameGeometry();
    v.top = frame.top();
    v.left = frame.left();
    v.height = frame.height();
    v.width = frame.width();
    v.font = cardfont;
    // The height as the font reports it: negative, the character height in pixels.
    v.font.height = -static_cast<std::int32_t>(std::lround(cardfont.size * logicalDpiY() / 72.0));
    return v;
}

void TForm1::writeinifile() {
    if (startingup) return;
    try {
        deck::writeinifile(deck::settingspath(homedir), windowvalues(), table.curcard);
        iniwarned_ = false;
    } catch (const deck::ProfileWriteError& e) {
        settingswritefailed(e.what());
    }
}

// A refused settings write is told once, not at every step of a resize, and not from inside
// the resize itself.
void TForm1::settingswritefailed(const QString& message) {
    if (iniwarned_) return;
    iniwarned_ = true;
    QTimer::singleShot(0, this, [this, message] { platform::errorbox(this, message); });
}

void TForm1::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    // Neither the resize a window gets as it is first shown nor the one that puts it at its
    // stored size is the user's.
    if (!isVisible()) return;
    if (settlingto_.isValid() && frameGeometry().size() == settlingto_) {
        settlingto_ = QSize();
        return;
    }
    FormResize();
}

void TForm1::FormResize() {
    writeinifile();
}

// Form activation: the first showing, and the focus coming back from another of the program's
// own windows that is not modal; not a modal box closing, nor a return from another program.
void TForm1::focuswindowchanged(QWindow* now) {
    const QPointer<QWindow> before = lastfocus_;
    lastfocus_ = now;
    if (!now || now != windowHandle()) return;
    if (!activated_ || (before && before->modality() == Qt::NonModal)) FormActivate();
}

void TForm1::FormActivate() {
    if (!activated_) {
        activated_ = true;
        connect(qApp, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) {
                    if (state == Qt::ApplicationInactive) lostfocus();
                });
    }
    Memo1->setFocus();
    if (table.numcards == 0) Add1Click();
    alphaready = true;
}

void TForm1::Exit1Click() {
    close();
}

void TForm1::closeEvent(QCloseEvent* e) {  // FormClose
    if (released_) {
        e->accept();
        return;
    }
    if (table.curcard == 0) {
        newcarderror();
        e->ignore();
        return;
    }
    commitedit();
    if (table.deckchanged && !saveatclose()) {
        e->ignore();
        return;
    }
    table.release();
    released_ = true;
    try {
        deck::writelastcard(deck::settingspath(homedir), table.curcard);
    } catch (const deck::ProfileWriteError& err) {
        platform::errorbox(this, err.what());
    }
    e->accept();
}

// ---------------------------------------------------------------------------------------------
// Saving

bool TForm1::savedeck() {
    const deck::SaveReport report = deck::savecards(table);
    if (report.ok) return true;
    warningbox(this,
               QString("The cards could not be saved to %1: %2.\n\nThey are kept here and will be "
                       "saved again at the next change, when you switch to another program and "
                       "when you close Vellumar.")
                   .arg(QString::fromStdString(report.file), QString::fromStdString(report.reason)),
               Buttons::ok, 0);
    return false;
}

// At close the cards are still in memory only if the save fails: the user decides.
bool TForm1::saveatclose() {
    const deck::SaveReport report = deck::savecards(table);
    if (report.ok) return true;
    const Answer a = warningbox(
        this,
        QString(
            "The cards could not be saved to %1: %2.\n\nOK keeps Vellumar open with your cards, "
            "so that you can make room and close it again. Abort closes it and loses the "
            "changes since the last save.")
            .arg(QString::fromStdString(report.file), QString::fromStdString(report.reason)),
        Buttons::okabort, 0);
    return a == Answer::abort;
}

// ---------------------------------------------------------------------------------------------
// Display

QString TForm1::firstline(int k, bool whole) const {
    return fromcard(deck::firstline(table, k, whole));
}

void TForm1::setcountcaption(int numcards) {
    Label1->setText(QString("%1 cards").arg(numcards));
}

void TForm1::showcard() {
    if (table.iscard(table.curcard))
        Memo1->setcardtext(table.card(table.curcard));
    else
        Memo1->clearcard();
    const int p = pendingpage != -1 ? pendingpage : notebooktabs()->currentIndex();
    pendingpage = -1;
    for (int i = 0; i < 4; ++i) {
        QString caption;
        if (i < table.numcards) {
            const int b = deck::tabcard(table.curcard, i, p, table.numcards);
            caption = QString("%1-").arg(b) + firstline(b, false);
        }
        notebooktabs()->setTabText(i, caption);
    }
    Label3->setText(QString::number(table.curcard));
}

void TForm1::litealpha() {
    const std::string text = Memo1->cardtext();
    if (text.empty()) return;
    const std::optional<int> tab = deck::lettertab(static_cast<unsigned char>(text[0]));
    if (!tab || text[0] == '\r') return;  // an empty first line has no letter either
    alphaready = false;
    TabSet1->requestchange(*tab);
    alphaready = true;
}

// ---------------------------------------------------------------------------------------------
// Navigation

void TForm1::navigate(deck::Move move) {
    if (table.curcard == 0) {
        newcarderror();
        return;
    }
    textchange();
    const std::optional<int> to = deck::movecard(table.curcard, table.numcards, move);
    if (!to) return;
    table.curcard = static_cast<std::int16_t>(*to);
    showcard();
    litealpha();
    Memo1->setFocus();
}

void TForm1::SpeedButton4Click() {
    navigate(deck::Move::back);
}
void TForm1::SpeedButton5Click() {
    navigate(deck::Move::forward);
}
void TForm1::SpeedButton2Click() {
    navigate(deck::Move::pageback);
}
void TForm1::SpeedButton3Click() {
    navigate(deck::Move::pageforward);
}

void TForm1::TabSet1Change(int newtab, bool& allowchange) {
    if (table.curcard == 0) {
        newcarderror();
        allowchange = false;
        return;
    }
    if (alphaready) {
        // The target is looked up after the edit is stored: an edit that moves its card would
        // otherwise shift the deck under the index found.
        textchange();
        table.curcard = static_cast<std::int16_t>(deck::lettertarget(table, newtab));
        showcard();
    }
    alphaready = true;
}

void TForm1::TabbedNotebook1Change(int newtab, bool& allowchange) {
    if (table.curcard == 0) {
        newcarderror();
        allowchange = false;
        return;
    }
    textchange();
    const int s = notebooktabs()->currentIndex();
    const int t = table.numcards > 0 ? deck::tabcard(table.curcard, newtab, s, table.numcards) : 1;
    if (newtab + 1 > table.numcards || t > table.numcards) {
        allowchange = false;
        return;
    }
    table.curcard = static_cast<std::int16_t>(t);
    pendingpage = newtab;
    showcard();
    litealpha();
    Memo1->setFocus();
}

// ---------------------------------------------------------------------------------------------
// Entry and deletion

void TForm1::Add1Click() {
    if (table.numcards >= deck::maxcards) {
        warningbox(this, "The maximum number of records for this file has been reached.",
                   Buttons::ok, 16);
        return;
    }
    if (table.curcard == 0) {
        newcarderror();
        return;
    }
    // Typing on the card shown is stored before the editor is emptied for the new card.
    if (Memo1->modified()) textchange();
    disableforentry();
    table.oldcard = table.curcard;
    table.curcard = 0;
    Memo1->clearcard();
    Memo1->setFocus();
    Label1->setText("New card");
}

void TForm1::CompleteEntry1Click() {
    if (Memo1->isempty()) {
        const Answer a = warningbox(this, "There is no data in the card to add. Continue edit?",
                                    Buttons::okabort, 17);
        if (a == Answer::abort) {
            Abort1Click();
            enableafterentry();
        }
        return;
    }
    if (table.curcard != 0) {
        warningbox(this, "You are not currently entering a card.", Buttons::ok, 18);
        return;
    }
    table.cards[0] = deck::committedcard(Memo1->cardtext());
    table.insertcard();
    showcard();
    litealpha();
    enableafterentry();
    table.deckchanged = true;
    savedeck();
}

void TForm1::Abort1Click() {
    // Before any entry, or after deletions, oldcard may be no card: go to the first.
    table.curcard = table.iscard(table.oldcard) ? table.oldcard : 1;
    showcard();
    litealpha();
    setcountcaption(table.numcards);
    enableafterentry();
    Memo1->setFocus();
}

void TForm1::Delete1Click() {
    if (table.curcard == 0) {
        newcarderror();
        return;
    }
    if (table.numcards == 0) {
        warningbox(this,
                   "You either have no cards to delete or you are currently entering a card. If "
                   "you are entering a card that you do not want to enter select abort from the "
                   "Cards menu.",
                   Buttons::ok, 15);
    } else if (warningbox(
                   this,
                   "Are you sure you want to delete this card:\n" + Memo1->firstdisplayedline(),
                   Buttons::yesno, 15) == Answer::yes) {
        table.deckchanged = true;
        table.removecard(table.curcard);
        if (table.curcard > table.numcards) table.curcard = table.numcards;
        if (table.numcards > 0) {
            showcard();
            litealpha();
            Memo1->setFocus();
            setcountcaption(table.numcards);
            if (notebooktabs()->currentIndex() >= table.numcards)
                notebooktabs()->requestchange(table.numcards - 1);
        }
    }
    if (table.numcards == 0) {
        table.curcard = 1;
        showcard();
        Add1Click();
    }
}

// The controls that would leave the new card; Complete Entry, Abort, the Edit and Help menus,
// the editor and the tab strips stay as they are.
void TForm1::disableforentry() {
    for (QAction* a : {Main1->menuAction(), Add1, Delete1, Search1, List1, Print2->menuAction(),
                       Dial1->menuAction(), ImportMSCardFile1})
        a->setEnabled(false);
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14})
        SpeedButton[static_cast<std::size_t>(n)]->setEnabled(false);
}

void TForm1::enableafterentry() {
    for (QAction* a : {Main1->menuAction(), Add1, Delete1, Search1, List1, Print2->menuAction(),
                       Dial1->menuAction(), ImportMSCardFile1})
        a->setEnabled(!notbuilt_.contains(a));
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14}) {
        QToolButton* b = SpeedButton[static_cast<std::size_t>(n)];
        b->setEnabled(!notbuilt_.contains(b));
    }
}

// ---------------------------------------------------------------------------------------------
// Clipboard

void TForm1::SpeedButton6Click() {
    Memo1->cut();
}
void TForm1::SpeedButton7Click() {
    Memo1->copy();
}
void TForm1::SpeedButton8Click() {
    Memo1->paste();
}

// ---------------------------------------------------------------------------------------------
// Edit commit and entry guard

void TForm1::textchange() {
    if (commitedit()) savedeck();
}

// The commit without its save, for the callers that save anyway: one attempt, one message.
bool TForm1::commitedit() {
    if (Memo1->isempty()) {
        warningbox(this, "There is no data in this card please use the delete action.", Buttons::ok,
                   0);
        return false;
    }
    if (!Memo1->modified()) return false;
    table.cards[0] = deck::committedcard(Memo1->cardtext());
    if (table.iscard(table.curcard)) table.removecard(table.curcard);
    table.insertcard();
    table.deckchanged = true;
    return true;
}

void TForm1::newcarderror() {
    warningbox(this,
               "You must complete editing the new card before taking this action.\nEither "
               "complete the entry (Book Button) or abort (Menu Cards\\Abort).",
               Buttons::ok, 17);
}

void TForm1::lostfocus() {
    if (released_ || table.curcard <= 0) return;
    commitedit();
    if (table.deckchanged) savedeck();
}
