#include "platform/helpwindow.h"

#include "platform/accessibility.h"
#include "platform/dialogform.h"
#include "platform/pictures.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

static void loadhelppages() {
    Q_INIT_RESOURCE(help);
}

namespace platform {

namespace {

struct Topic {
    int number;
    const char* page;
};

// Where each topic is told. The anchors on the pages are named "topicN".
constexpr Topic topics[] = {
    {1, "cardwindow"}, {6, "finding"},  {13, "files"},     {14, "printing"},
    {15, "cards"},     {16, "cards"},   {17, "cards"},     {18, "cards"},
    {19, "labels"},    {20, "dialing"}, {21, "importing"}, {22, "returnaddress"},
    {23, "contacts"},  {24, "sync"},
};

}  // namespace

QUrl HelpWindow::contentsurl() {
    return QUrl("qrc:/help/index.html");
}

QUrl HelpWindow::topicurl(int topic) {
    for (const Topic& t : topics) {
        if (t.number == topic)
            return QUrl(QString("qrc:/help/%1.html#topic%2").arg(t.page).arg(topic));
    }
    return contentsurl();
}

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    loadhelppages();
    setObjectName("HelpWindow");
    setWindowTitle("Vellumar Help");
    // The help stays open beside the program, but it alone does not keep the program running.
    setAttribute(Qt::WA_QuitOnClose, false);
    readas(this, QAccessible::Window);
    resize(600, 520);

    auto button = [this](const char* name, const char* text, const char* icon) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(text);
        b->setIcon(picture(icon));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        return b;
    };
    contents_ = button("Contents", "&Contents", "help-contents");
    back_ = button("Back", "&Back", "help-back");
    forward_ = button("Forward", "&Forward", "help-forward");

    browser_ = new QTextBrowser(this);
    browser_->setObjectName("HelpBrowser");
    browser_->setOpenLinks(true);
    browser_->setOpenExternalLinks(true);
    browser_->setAccessibleName("Help page");

    auto* bar = new QHBoxLayout;
    bar->addWidget(contents_);
    bar->addWidget(back_);
    bar->addWidget(forward_);
    bar->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(bar);
    layout->addWidget(browser_);

    back_->setEnabled(false);
    forward_->setEnabled(false);
    // Escape puts the help away, as in the boxes it is opened from.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
            &QWidget::close);
    connect(contents_, &QToolButton::clicked, this, &HelpWindow::showcontents);
    connect(back_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward_, &QToolButton::clicked, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QToolButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QToolButton::setEnabled);
}

// Whole on the screen the first time; after that where the user leaves it.
void HelpWindow::showEvent(QShowEvent* e) {
    if (!placed_) {
        placed_ = true;
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        resize(size().boundedTo(screen.size() - QSize(40, 60)));
        centreonscreen(*this);
    }
    QWidget::showEvent(e);
}

void HelpWindow::showtopic(int topic) {
    open(topicurl(topic));
}

void HelpWindow::showcontents() {
    open(contentsurl());
}

void HelpWindow::open(const QUrl& url) {
    browser_->setSource(url);
    // Asked for from a modal box, the help must take input while the box waits: a window that
    // belongs to the box is not blocked by it.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this) {
        winId();
        windowHandle()->setTransientParent(modal->windowHandle());
    }
    show();
    raise();
    activateWindow();
}

}  // namespace platform
