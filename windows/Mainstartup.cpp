// The card window's start-up and close: the deck and settings read and applied, the window
// placed, activation, the settings written, and the saves of the deck.
#include "windows/Main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <cmath>

#include "deck/deckfile.h"
#include "deck/placement.h"
#include "deck/profile.h"
#include "platform/cardeditor.h"
#include "platform/warningbox.h"

namespace {

using platform::Answer;
using platform::Buttons;
using platform::warningbox;

deck::Rect deckrect(const QRect& r) {
    return {r.left(), r.top(), r.width(), r.height()};
}

QString deckfilename() {
    return QString::fromLatin1(deck::deckfilename);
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

}  // namespace

// ---------------------------------------------------------------------------------------------
// Start-up and shut-down

void TForm1::FormCreate() {
    pendingpage = -1;

    if (!takedeck()) return;

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    deck::WindowValues designed;
    designed.top = screen.height() / 2 - 169;
    designed.left = screen.width() / 2 - 232;
    designed.font = cardfont;
    const deck::StartupSettings settings = deck::readsettings(deck::settingspath(homedir), designed,
                                                              {screen.width(), screen.height()});
    cardfont = settings.window.font;
    commport = settings.commport;
    dialthrough = settings.dialthrough;
    returnaddress = settings.returnaddress;
    if (settings.writefailure) {
        iniwarned_ = true;
        platform::errorbox(nullptr, QString::fromStdString(*settings.writefailure));
    }
    placewindow(settings);
    applycardfont();

    table.curcard = static_cast<std::int16_t>(
        settings.lastcard >= 1 && settings.lastcard <= table.numcards ? settings.lastcard : 1);
    showcard();
    litealpha();
    setcountcaption(table.numcards);
    started_ = true;
}

// Taken and read away from the interface thread, while the window is built.
TForm1::DeckReading TForm1::readdeck() {
    DeckReading read;
    // By its path, as every save finds it.
    const std::filesystem::path dir = homedir;
    read.lock = std::make_unique<deck::DeckLock>(dir);
    if (read.lock->state() == deck::DeckLock::State::inuse) return read;
    // Saves killed half-way leave temporary files; with the lock held, none is still written.
    if (read.lock->state() == deck::DeckLock::State::held) deck::removeleftovers(dir);
    read.loaded = deck::loadcards(read.table, dir);
    return read;
}

// The deck is this program's alone while it runs. One that another Vellumar has open, or that
// cannot be read, is left exactly as it is, and the program ends.
bool TForm1::takedeck() {
    const QString path =
        QString::fromStdString((std::filesystem::path(homedir) / deck::deckfilename).string());
    DeckReading read = deckreading_.get();
    decklock_ = std::move(read.lock);
    if (decklock_->state() == deck::DeckLock::State::inuse) {
        warningbox(nullptr,
                   QString("Vellumar already has the deck %1 open.\n\nSwitch to that Vellumar "
                           "window. This one ends without changing anything.")
                       .arg(path),
                   Buttons::ok, 0);
        return false;
    }
    if (const std::string warning = decklock_->warning(); !warning.empty())
        warningbox(nullptr, QString::fromStdString(warning), Buttons::ok, 0);
    const deck::LoadReport& loaded = read.loaded;
    if (!loaded.present && !loaded.missing) {
        warningbox(nullptr,
                   QString("The deck file %1 cannot be read: %2.\n\nVellumar ends without "
                           "changing it. Make it a file you may read, or move it away, and start "
                           "Vellumar again.")
                       .arg(path, QString::fromStdString(loaded.reason)),
                   Buttons::ok, 0);
        return false;
    }
    read.table.countchanged = std::move(table.countchanged);  // the window's own hook stays
    table = std::move(read.table);
    partialload_ = loaded.partial();
    reportload(loaded);
    return true;
}

// What the deck file held that could not be loaded, before the window is on screen.
void TForm1::reportload(const deck::LoadReport& loaded) {
    if (loaded.missing)
        warningbox(nullptr, "Vellumar file not present. Program will run without a current file",
                   Buttons::ok, 13);
    const QString keptname = QString::fromStdString(loaded.kept);
    const QString kept =
        loaded.keepfailed.empty()
            ? QString(
                  "The file as it was is kept as %1 beside it, and no save touches that copy: "
                  "the cards that were not loaded are there.")
                  .arg(keptname)
            : QString(
                  "The file as it was could not be kept as %1: %2. No change is saved until it "
                  "can be, so that the cards that were not loaded are not lost.")
                  .arg(keptname, QString::fromStdString(loaded.keepfailed));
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
// draws it. The window manager is asked for that frame before the window is shown, so that the
// first picture of it is at its final size and place; one that cannot tell is measured once the
// window is on screen, and the window put right then.
void TForm1::placewindow(const deck::StartupSettings& settings) {
    firstrun_ = settings.firstrun;
    placing_ = true;
    const std::optional<QMargins> expected = framequestion_.answer(this);
    const QMargins margins = expected.value_or(QMargins());
    QScreen* primary = QGuiApplication::primaryScreen();
    QRect frame;
    if (firstrun_) {  // the designed client area, centred on the screen
        const QSize client(designwidth, designheight + menuBar()->sizeHint().height());
        frame = QRect(QPoint(), client.grownBy(margins));
        frame.moveCenter(primary->geometry().center());
        if (expected && !margins.isNull()) storeframesize(frame.size());
    } else {
        const deck::WindowValues& w = settings.window;
        deck::Desktop desktop;
        for (const QScreen* s : QGuiApplication::screens())
            desktop.screens.push_back(deckrect(s->geometry()));
        desktop.available = deckrect(primary->availableVirtualGeometry());
        desktop.primary = deckrect(primary->availableGeometry());
        const QSize least = minimumSize().grownBy(margins);
        const deck::Rect placed =
            deck::placeframe({w.left, w.top, w.width, w.height}, margins.top(), desktop,
                             {least.width(), least.height()});
        frame = QRect(placed.left, placed.top, placed.width, placed.height);
    }
    wantedframe_ = frame;
    measureframe_ = !expected || !margins.isNull();
    // The client area inside that frame, placed as such: a move would place the window by the
    // frame the platform knows of so far, if its window exists.
    setGeometry(QRect(frame.topLeft() + QPoint(margins.left(), margins.top()),
                      frame.size().shrunkBy(margins).expandedTo(QSize(0, 0))));
}

// Where the window manager frames the window, the frame is measured once it is drawn; without
// one there is nothing to wait for. A window manager that frames windows does so before it puts
// them on the screen, however long a busy desktop makes that take: once the window is on the
// screen, a frame that has not shown up within a few looks is not coming. A window that does
// not come onto the screen at all (started minimised, on another workspace) is given up on
// after a while, so that the user's own resizes are stored.
void TForm1::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // An empty deck begins with an entry, which the first activation would begin: begun here,
    // the first picture shows it already, and nothing is painted again for it.
    if (!activated_ && table.numcards == 0 && table.curcard != 0) Add1Click();
    if (!placing_) return;
    // Where the compositor places the window, nothing is waited for: the frame is the one the
    // toolkit draws, known once the window is up, and the size is put right at once, before the
    // compositor asks for the first picture.
    if (!platform::canplacewindows()) {
        QMetaObject::invokeMethod(this, &TForm1::settleplacement, Qt::QueuedConnection);
        return;
    }
    if (!measureframe_) {
        placing_ = false;
        return;
    }
    auto* poll = new QTimer(this);
    poll->setInterval(20);
    connect(poll, &QTimer::timeout, this, [this, poll, tries = 0, onscreen = 0]() mutable {
        const bool framed = !platform::framemargins(*this).isNull();
        if (windowHandle() && windowHandle()->isExposed()) ++onscreen;
        if (!framed && onscreen < 5 && ++tries < 1500) return;
        poll->deleteLater();
        settleplacement();
    });
    poll->start();
}

// Puts right what the window manager could not tell ahead of time. It has drawn its frame round
// a client area placed as if there were none: the frame is out by its own margins, in size and,
// where the program places its windows, in place.
void TForm1::settleplacement() {
    placing_ = false;
    const QMargins drawn = platform::framemargins(*this);
    if (drawn.isNull()) return;  // nothing frames the window
    const QRect frame = geometry().marginsAdded(drawn);
    const bool placeable = platform::canplacewindows();
    if (firstrun_) {  // the designed client area stays, in the frame this desktop draws
        if (frame.size() == wantedframe_.size()) return;
        if (placeable) {
            const QPoint topleft = QGuiApplication::primaryScreen()->geometry().center() -
                                   QPoint(frame.width() / 2, frame.height() / 2);
            setGeometry(QRect(topleft + QPoint(drawn.left(), drawn.top()), size()));
        }
        storeframesize(frame.size());
        return;
    }
    if (frame.size() == wantedframe_.size() &&
        (!placeable || frame.topLeft() == wantedframe_.topLeft()))
        return;
    // The stored size, or the least the window can be used at with this frame: nothing to write
    // back.
    const QSize settled = wantedframe_.size().expandedTo(minimumSize().grownBy(drawn));
    if (frame.size() != settled) settlingto_ = settled;
    const QRect inside = wantedframe_.marginsRemoved(drawn);
    if (placeable)
        setGeometry(inside);
    else
        resize(inside.size());
}

// The designed size stands for the window with its frame; once the frame this desktop draws is
// known, the size with it is stored, so that the next start opens at the same size.
void TForm1::storeframesize(QSize frame) {
    wantedframe_.setSize(frame);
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
    const QRect frame = platform::outerframe(*this);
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
        deck::writeinifile(
            deck::settingspath(homedir), windowvalues(), table.curcard,
            platform::canplacewindows() ? deck::Position::write : deck::Position::keep);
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
    // Neither the resizes of the placement nor the one that puts it right are the user's.
    if (!isVisible() || placing_) return;
    if (settlingto_.isValid() && platform::outerframe(*this).size() == settlingto_) {
        settlingto_ = QSize();
        return;
    }
    FormResize();
}

void TForm1::FormResize() {
    writeinifile();
}

// Runs at the first showing, and when the focus comes back from another of the program's own
// windows that is not modal (platform::FormActivation).
void TForm1::FormActivate() {
    const bool first = !activated_;
    if (first) {
        activated_ = true;
        connect(qApp, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) {
                    if (state == Qt::ApplicationInactive) lostfocus();
                    if (state == Qt::ApplicationActive) cameback();
                });
    }
    Memo1->setFocus();
    // The first showing of an empty deck has begun its entry (showEvent).
    if (table.numcards == 0 && !(first && table.curcard == 0)) Add1Click();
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
    if (!ending_) {  // an end by a signal or the desktop has saved already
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
    }
    if (const QString failure = finishclose(); !failure.isEmpty())
        platform::errorbox(this, failure);
    e->accept();
}

// The deck is saved: release it, record the card shown, and let another Vellumar have the deck.
// What could not be recorded, for the caller to tell.
QString TForm1::finishclose() {
    table.release();
    released_ = true;
    QString failure;
    try {
        deck::writelastcard(deck::settingspath(homedir), table.curcard);
    } catch (const deck::ProfileWriteError& err) {
        failure = err.what();
    }
    decklock_.reset();
    return failure;
}
