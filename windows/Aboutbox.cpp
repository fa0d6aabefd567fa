/*
 * Builds a fixed-size dialog whose controls are all placed by hand in the constructor and owned
 * through their Qt parents. Showing it centres it, and each activation then rewrites the product
 * line. The folder text is set once, at construction.
 */
#include "windows/Aboutbox.h"
#include "platform/pictures.h"

#include <QEvent>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

#include "platform/dialogform.h"
#include "platform/warningbox.h"

TAboutBox1::TAboutBox1(QWidget* parent, const QString& folder) : QDialog(parent) {
    setObjectName("AboutBox1");
    platform::dialogframe(*this);
    setWindowTitle("About Vellumar");
    setFixedSize(325, 213);

    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setGeometry(8, 8, 309, 161);
    Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);  // lowered outside, raised inside

    Image1 = new QLabel(Panel1);
    Image1->setObjectName("Image1");
    Image1->setGeometry(16, 16, 32, 32);
    Image1->setPixmap(platform::programicon().pixmap(32, 32));

    ProductName = new QLabel("Vellumar 2.0", Panel1);
    ProductName->setObjectName("ProductName");
    ProductName->setFont(platform::windowfont("System", 11, true));
    ProductName->move(115, 16);

    Label1 = new QLabel("for Linux", Panel1);
    Label1->setObjectName("Label1");
    // The x and width centre the line in the panel: 18 + 273 = 291, which leaves 18 of its 309
    // pixels on the right.
    Label1->setGeometry(18, 40, 273, Label1->sizeHint().height());
    Label1->setAlignment(Qt::AlignHCenter);

    Version = new QLabel(Panel1);
    Version->setObjectName("Version");
    Version->setFont(platform::windowfont("MS Sans Serif", 11, true));
    Version->move(106, 45);

    Folder = new QLabel(QString("Your cards and settings are kept in\n%1").arg(folder), Panel1);
    Folder->setObjectName("Folder");
    Folder->setTextFormat(Qt::PlainText);  // a directory name is no markup
    Folder->setGeometry(16, 88, 277, 60);
    Folder->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Folder->setWordWrap(true);
    Folder->setTextInteractionFlags(Qt::TextSelectableByMouse);

    OKButton = new QPushButton("&OK", this);
    OKButton->setObjectName("OKButton");
    OKButton->setGeometry(12, 176, 94, 27);
    QFont bold = OKButton->font();
    bold.setBold(true);
    OKButton->setFont(bold);
    OKButton->setDefault(true);
    OKButton->setFocus();

    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    platform::helpkey(this, 6);
}

// Centring happens at every show, not once in the constructor, because the main window keeps one
// box and opens it again.
void TAboutBox1::showEvent(QShowEvent* e) {
    platform::centreonscreen(*this);
    QDialog::showEvent(e);
}

// Activation is only observed here: the event still goes on to QDialog, whose own handling must
// run.
bool TAboutBox1::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) FormActivate();
    return QDialog::event(e);
}

void TAboutBox1::FormActivate() {
    ProductName->setText("Vellumar 2.06");
    // A label placed with move() keeps its old size when its text changes, so the longer text
    // could be cut off without this.
    ProductName->adjustSize();
}
