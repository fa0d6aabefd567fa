/*
 * Shows one synchronisation run from start to summary. The run's owner calls started(), then
 * progress() as requests complete, then ended(); the window itself does no synchronising.
 * started() disables both buttons and ended() enables them again, so a run that never reached
 * ended() would leave them disabled. The window can be used for another run, as started() resets
 * what ended() left.
 */
#include "windows/Syncwindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/dialogform.h"
#include "platform/warningbox.h"

TSyncWindow::TSyncWindow(QWidget* parent) : QDialog(parent) {
    setObjectName("SyncWindow");
    platform::dialogframe(*this);
    setWindowTitle("Synchronize");
    platform::helpkey(this, platform::synctopic);
    setModal(false);

    Caption = new QLabel(this);
    Caption->setObjectName("Caption");
    Caption->setWordWrap(true);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setAccessibleName("Progress");
    Summary = new QLabel(this);
    Summary->setObjectName("Summary");
    Summary->setWordWrap(true);
    Summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    OKButton = new QPushButton("OK", this);
    OKButton->setObjectName("OKButton");
    OKButton->setDefault(true);
    ServerButton = new QPushButton("&Change Server\u2026", this);
    ServerButton->setObjectName("ServerButton");
    ServerButton->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ServerButton);
    buttons->addStretch();
    buttons->addWidget(OKButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Caption);
    layout->addWidget(ProgressBar1);
    layout->addWidget(Summary, 1);
    layout->addLayout(buttons);
    setMinimumWidth(460);

    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    // The window closes before the signal goes out, so it is already gone when a handler opens the
    // next one.
    connect(ServerButton, &QPushButton::clicked, this, [this] {
        accept();
        emit changeserver();
    });
}

void TSyncWindow::started(const QString& book) {
    Caption->setText("Synchronizing the cards with " + book + "\u2026");
    ProgressBar1->setRange(0, 0);  // busy until the run knows how much there is to do
    // ended() hides the bar, so a second run has to bring it back.
    ProgressBar1->show();
    Summary->clear();
    OKButton->setEnabled(false);
    ServerButton->setEnabled(false);
}

void TSyncWindow::progress(int done, int total) {
    // A range of 0 to 0 would turn the bar back into the busy display, so a total of 0 becomes a
    // range of 0 to 1.
    ProgressBar1->setRange(0, std::max(total, 1));
    ProgressBar1->setValue(done);
}

// The buttons are enabled before one gets the focus, since a disabled widget can't take it. After
// a failure that is Change Server, otherwise OK.
void TSyncWindow::ended(const QString& caption, const QStringList& lines, bool failed) {
    Caption->setText(caption);
    ProgressBar1->hide();
    Summary->setText(lines.join("\n"));
    OKButton->setEnabled(true);
    ServerButton->setEnabled(true);
    if (failed)
        ServerButton->setFocus();
    else
        OKButton->setFocus();
    // The summary can be many lines longer than the empty label that started() left, so the window
    // is fitted to it.
    adjustSize();
}
