#include "windows/Comsetup.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "deck/profile.h"
#include "deck/settings.h"
#include "modem/port.h"
#include "platform/dialogform.h"
#include "platform/oneline.h"
#include "platform/phone.h"
#include "platform/pictures.h"
#include "platform/warningbox.h"
#include "windows/Main.h"

TForm13::TForm13(std::string& commport, deck::DialThrough& dialthrough, QWidget* parent)
    : QDialog(parent), commport_(commport), dialthrough_(dialthrough) {
    setObjectName("Form13");
    platform::dialogframe(*this);
    setWindowTitle("Modem Setup");
    setFixedSize(designwidth, designheight + dialthroughheight);
    move(297, 157);  // where it was drawn, not centred

    Label1 = new QLabel("Enter your modem Communications port:", this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(12, 10, designwidth - 24, 20);

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);  // Enter is OK, not "add to the list"
    ComboBox1->setValidator(new platform::OneLineValidator(ComboBox1));  // stored as one line
    ComboBox1->setGeometry(12, 38, 160, 26);
    Label1->setBuddy(ComboBox1);
    // The list is named by its label; the field it is edited in, by the same.
    ComboBox1->lineEdit()->setAccessibleName("Enter your modem Communications port");

    auto button = [this](const char* name, const char* caption, const char* icon, int y) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setIcon(platform::picture(icon));
        b->setGeometry(196, y, 101, 30);
        return b;
    };
    BitBtn1 = button("BitBtn1", "OK", "ok", 34);
    BitBtn1->setDefault(true);
    BitBtn2 = button("BitBtn2", "Abort", "abort", 68);
    BitBtn2->setAutoDefault(false);

    GroupBox1 = new QGroupBox("Dial through", this);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->setGeometry(12, designheight, designwidth - 24, dialthroughheight - 10);
    RadioButton1 = new QRadioButton("The &modem on this port", GroupBox1);
    RadioButton1->setObjectName("RadioButton1");
    RadioButton1->setGeometry(12, 20, 261, 20);
    RadioButton2 = new QRadioButton("The desktop's &phone application", GroupBox1);
    RadioButton2->setObjectName("RadioButton2");
    RadioButton2->setGeometry(12, 42, 261, 20);
    RadioButton1->setChecked(true);
    // The port is the modem's alone.
    connect(RadioButton1, &QRadioButton::toggled, ComboBox1, &QWidget::setEnabled);
    connect(RadioButton1, &QRadioButton::toggled, Label1, &QWidget::setEnabled);
    // The choices first, then the buttons that take them.
    setTabOrder(ComboBox1, RadioButton1);
    setTabOrder(RadioButton1, RadioButton2);
    setTabOrder(RadioButton2, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);

    connect(BitBtn1, &QPushButton::clicked, this, &TForm13::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm13::BitBtn2Click);
    platform::helpkey(this, 20);
}

// The list offers the USB modems plugged in now, and keeps the name the window opens with.
void TForm13::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    const QString name = ComboBox1->currentText();
    ComboBox1->clear();
    ComboBox1->addItems({"COM1", "COM2", "COM3", "COM4"});
    for (const std::string& port : modem::usbserialports())
        ComboBox1->addItem(QString::fromStdString(port));
    ComboBox1->setEditText(name);
}

void TForm13::setdialthrough(deck::DialThrough through) {
    (through == deck::DialThrough::phone ? RadioButton2 : RadioButton1)->setChecked(true);
}

void TForm13::BitBtn1Click() {
    const std::string name = ComboBox1->currentText().toStdString();
    const deck::DialThrough through =
        RadioButton2->isChecked() ? deck::DialThrough::phone : deck::DialThrough::modem;
    try {
        deck::writeport(deck::settingspath(homedir), name, through);
    } catch (const deck::ProfileWriteError& e) {
        platform::errorbox(this, e.what());
        return;
    }
    // The whole name: a device path is longer than the six characters a COM name needs.
    commport_ = name;
    dialthrough_ = through;
    if (through == deck::DialThrough::modem) {
        testport();
    } else if (!platform::phoneapplicationexists()) {
        // Told now, as a port that does not open is; the choice is stored all the same.
        platform::warningbox(this, platform::nophoneapplication, platform::Buttons::ok, 20);
    } else {
        close();
    }
}

// The port opens, or the window stays for another name.
void TForm13::testport() {
    modem::OpenedPort tested = modem::openport(commport_);
    const bool found = tested.port.isopen();
    tested.port.close();  // a test only: this window never keeps a port
    if (!found) {
        platform::warningbox(
            this,
            QString("Could not find a valid communications device.\n\n%1: %2")
                .arg(QString::fromStdString(tested.device), QString::fromStdString(tested.failure)),
            platform::Buttons::ok, 20);
        return;
    }
    close();
}

void TForm13::BitBtn2Click() {
    close();
}
