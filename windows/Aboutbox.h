// The about box, AboutBox1: the program's name, icon and version, and where it keeps the cards.
//
//   Panel1       the framed area holding the rest but the button
//   Image1       the program's icon
//   ProductName  "Vellumar 2.06"
//   Label1       the platform line
//   Version      empty
//   Folder       the directory of the deck and the settings
//   OKButton     closes the box
#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

class TAboutBox1 : public QDialog {
    Q_OBJECT

public:
    explicit TAboutBox1(QWidget* parent, const QString& folder);

    QFrame* Panel1;
    QLabel* Image1;
    QLabel* ProductName;
    QLabel* Label1;
    QLabel* Version;
    QLabel* Folder;
    QPushButton* OKButton;

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void FormActivate();
};
