// The synchronisation's progress and, at its end, its summary. It stays beside the card window,
// which goes on working meanwhile.
//
//   Caption        which address book, and what is going on
//   ProgressBar1   how far the run has come (a run of a few requests hardly shows it)
//   Summary        at the end: what was sent and taken, the conflicts kept, what went wrong
//   OKButton       closes it
//   ServerButton   "Change Server…": the first window again, to name another book or user
#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class TSyncWindow : public QDialog {
    Q_OBJECT

public:
    explicit TSyncWindow(QWidget* parent = nullptr);

    void started(const QString& book);
    void progress(int done, int total);
    void ended(const QString& caption, const QStringList& lines, bool failed);

    QLabel* Caption;
    QProgressBar* ProgressBar1;
    QLabel* Summary;
    QPushButton* OKButton;
    QPushButton* ServerButton;

signals:
    void changeserver();
};
